import type { ProjectionSlide } from "../projection/messages";
import { BackgroundVideo } from "./BackgroundVideo";
import {
  cornerStyle,
  DEFAULT_THEME,
  framePlacement,
  logoPlacement,
  resolveBackground,
  type ThemeConfig,
} from "./theme";

export interface ProjectionDisplayRendererProps {
  slide: ProjectionSlide | null | undefined;
  theme: ThemeConfig | null | undefined;
  isBlackScreen: boolean;
  logoUrl: string | null | undefined;
}

/** One slide as the congregation sees it, filling its box; black for a blank slide, none or black on. */
export function ProjectionDisplayRenderer({
  slide,
  theme,
  isBlackScreen,
  logoUrl,
}: ProjectionDisplayRendererProps) {
  const dark = isBlackScreen || !slide || slide.type === "blank";
  const look = theme ?? DEFAULT_THEME;
  const background = resolveBackground(look);
  const frame = framePlacement(look);
  const logo = logoPlacement(look, logoUrl);
  const textStyle = {
    fontFamily: look.fontFamily,
    color: look.fontColor,
    textShadow: look.textShadow,
  };
  return (
    <div data-testid="slide-area" className="relative h-full w-full overflow-hidden bg-black">
      <div
        data-testid="slide-layer"
        aria-hidden={dark || undefined}
        className="absolute inset-0 transition-opacity duration-300"
        style={{ ...background.style, opacity: dark ? 0 : 1 }}
      >
        {!dark && background.videoUrl && <BackgroundVideo src={background.videoUrl} />}
        {frame && (
          <div
            data-testid="slide-frame"
            className="pointer-events-none absolute rounded"
            style={{ inset: frame.inset, border: `${frame.width}px solid ${frame.color}` }}
          />
        )}
        {logo && logoUrl && (
          <img
            src={logoUrl}
            alt=""
            className="absolute object-contain"
            style={{
              ...cornerStyle(logo.corner, logo.distance),
              width: logo.size,
              height: logo.size,
              opacity: logo.opacity,
            }}
          />
        )}
        {slide && (
          <div className="absolute inset-0 flex items-center justify-center">
            <div className="max-w-[90%]" style={{ padding: look.padding, textAlign: look.textAlign }}>
              <p
                className="whitespace-pre-line"
                style={{
                  ...textStyle,
                  fontSize: look.fontSize,
                  fontWeight: look.fontWeight,
                  lineHeight: look.lineHeight,
                }}
              >
                {slide.content}
              </p>
              {slide.subtitle && (
                <p
                  style={{
                    ...textStyle,
                    marginTop: 20,
                    fontSize: look.referenceSize,
                    fontWeight: 400,
                    opacity: 0.75,
                  }}
                >
                  {slide.subtitle}
                </p>
              )}
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
