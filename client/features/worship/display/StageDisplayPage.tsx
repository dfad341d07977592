import { useState } from "react";
import type { ProjectionSlide } from "../projection/messages";
import { StageDisplayRenderer } from "./StageDisplayRenderer";
import { requestFullScreen, useProjectionReceiver } from "./use-projection-receiver";

/** The musicians' window: the current slide with its chords, on the stage's own design. */
export function StageDisplayPage() {
  const [slide, setSlide] = useState<ProjectionSlide | null>(null);
  const [isBlackScreen, setBlack] = useState(false);
  useProjectionReceiver((message) => {
    if (message.type === "slide") {
      setSlide(message.data);
      setBlack(false);
    } else if (message.type === "blackscreen") setBlack(message.data);
  });
  return (
    // A button: a click, or Enter or Space while it has the focus, asks for the whole screen.
    <button
      type="button"
      aria-label="Pantalla completa"
      onClick={requestFullScreen}
      className="fixed inset-0 overflow-hidden outline-none block text-left"
    >
      <StageDisplayRenderer slide={slide} isBlackScreen={isBlackScreen} />
    </button>
  );
}
