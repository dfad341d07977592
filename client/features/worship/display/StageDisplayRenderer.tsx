import { chordDisplayLines } from "../../../lib/songs/text";
import type { ProjectionSlide } from "../projection/messages";

// The stage's fixed palette: dark green, amber and cream, readable from the back of the platform.
const STAGE_BACKGROUND = "#1c2611";
const STAGE_GRADIENT = "radial-gradient(circle at 50% 25%, #3a4a24 0%, #283618 55%, #1c2611 100%)";
const CREAM = "#fefae0";
const AMBER = "#dda15e";
const LINE_SIZE = "min(4vh, 2.4vw)";

export function StageWaiting() {
  return (
    <div
      className="flex h-full w-full items-center justify-center"
      style={{ backgroundColor: STAGE_BACKGROUND }}
    >
      <p data-waiting-text className="animate-pulse text-2xl" style={{ color: AMBER, opacity: 0.4 }}>
        Esperando contenido...
      </p>
    </div>
  );
}

/** The slide for the musicians: title, section and key above, the text with its chords in place. */
export function StageDisplayRenderer({
  slide,
  isBlackScreen,
}: {
  slide: ProjectionSlide | null | undefined;
  isBlackScreen: boolean;
}) {
  if (isBlackScreen) return <div data-testid="stage-black" className="h-full w-full bg-black" />;
  if (!slide) return <StageWaiting />;
  const text = slide.chords?.trim() ? slide.chords : slide.content;
  return (
    <div className="flex h-full w-full flex-col overflow-hidden" style={{ background: STAGE_GRADIENT }}>
      <header className="flex items-center justify-between" style={{ margin: "32px 48px 0" }}>
        <div className="flex items-baseline gap-3">
          <h1 className="text-2xl font-semibold" style={{ color: CREAM }}>
            {slide.title}
          </h1>
          {slide.subtitle && (
            <span className="text-xl" style={{ color: AMBER }}>
              {slide.subtitle}
            </span>
          )}
        </div>
        {slide.musicalKey && (
          <span
            className="rounded-full px-4 py-1 text-xl font-bold"
            style={{ color: "#283618", backgroundColor: AMBER }}
          >
            {slide.musicalKey}
          </span>
        )}
      </header>
      <div className="flex flex-1 flex-col justify-center" style={{ margin: "0 64px 48px" }}>
        {chordDisplayLines(text).map((line, index) =>
          line.kind === "gap" ? (
            // biome-ignore lint/suspicious/noArrayIndexKey: lines are known by their place
            <div key={index} data-line="gap" style={{ height: "1.6vh" }} />
          ) : (
            <pre
              // biome-ignore lint/suspicious/noArrayIndexKey: lines are known by their place
              key={index}
              data-line={line.kind}
              className="whitespace-pre font-mono"
              style={{
                fontSize: LINE_SIZE,
                color: line.kind === "chords" ? AMBER : CREAM,
                fontWeight: line.kind === "chords" ? 700 : 400,
                lineHeight: line.kind === "chords" ? 1.1 : 1.3,
              }}
            >
              {line.text}
            </pre>
          ),
        )}
      </div>
    </div>
  );
}
