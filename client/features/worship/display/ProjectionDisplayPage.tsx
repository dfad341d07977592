import { useState } from "react";
import { useKeyMap } from "../../../lib/keyboard/use-key-map";
import type { ProjectionSlide } from "../projection/messages";
import { ProjectionDisplayRenderer } from "./ProjectionDisplayRenderer";
import type { ThemeConfig } from "./theme";
import { requestFullScreen, useProjectionReceiver } from "./use-projection-receiver";

interface DisplayState {
  slide: ProjectionSlide | null;
  theme: ThemeConfig | null;
  isBlackScreen: boolean;
  logoUrl: string | null;
}

const EMPTY: DisplayState = { slide: null, theme: null, isBlackScreen: false, logoUrl: null };

/** The congregation's window: the slide the operator sends, in the theme it sends. */
export function ProjectionDisplayPage() {
  const [state, setState] = useState<DisplayState>(EMPTY);
  useProjectionReceiver((message) => {
    setState((current) => {
      switch (message.type) {
        case "slide":
          return { ...current, slide: message.data, isBlackScreen: false };
        case "theme":
          return { ...current, theme: message.data as ThemeConfig };
        case "blackscreen":
          return { ...current, isBlackScreen: message.data };
        case "logo":
          return { ...current, logoUrl: message.data };
        default:
          return current;
      }
    });
  });
  useKeyMap({ F5: requestFullScreen, F11: requestFullScreen });
  return (
    // A button: a click, or Enter or Space while it has the focus, asks for the whole screen.
    <button
      type="button"
      aria-label="Pantalla completa"
      onClick={requestFullScreen}
      className="fixed inset-0 cursor-none overflow-hidden bg-black outline-none block text-left"
    >
      {state.slide || state.isBlackScreen ? (
        <ProjectionDisplayRenderer
          slide={state.slide}
          theme={state.theme}
          isBlackScreen={state.isBlackScreen}
          logoUrl={state.logoUrl}
        />
      ) : (
        <div className="flex h-full items-center justify-center">
          <p data-waiting-text className="animate-pulse text-2xl text-white/30">
            Esperando contenido...
          </p>
        </div>
      )}
    </button>
  );
}
