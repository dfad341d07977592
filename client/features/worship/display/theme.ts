import type { CSSProperties } from "react";

/** How a theme draws the slides; the renderer falls back field by field for what is absent. */
export interface ThemeConfig {
  backgroundType?: string;
  backgroundColor?: string;
  gradientFrom?: string;
  gradientTo?: string;
  gradientDirection?: string;
  creativeBackground?: string;
  backgroundImageUrl?: string;
  backgroundVideoUrl?: string;
  fontFamily?: string;
  fontSize?: number;
  fontColor?: string;
  fontWeight?: number;
  textAlign?: "left" | "center" | "right";
  textShadow?: string;
  lineHeight?: number;
  padding?: number;
  referenceSize?: number;
  frameEnabled?: boolean;
  frameColor?: string;
  frameWidth?: number;
  frameInset?: number;
  logoEnabled?: boolean;
  logoPosition?: string;
  logoSize?: number;
  logoOpacity?: number;
}

/** A theme as the themes call lists it. */
export interface ProjectionTheme {
  id: string;
  name: string;
  isDefault: boolean;
  config: ThemeConfig;
}

/** The look of every slide drawn without a theme. */
export const DEFAULT_THEME: ThemeConfig = {
  backgroundType: "solid",
  backgroundColor: "#000000",
  fontFamily: "Source Sans 3",
  fontSize: 56,
  fontColor: "#ffffff",
  fontWeight: 600,
  textAlign: "center",
  textShadow: "2px 2px 8px rgba(0,0,0,0.8)",
  lineHeight: 1.4,
  padding: 60,
  referenceSize: 28,
};

/** The theme named "Clasico", else the first, else none. */
export function pickDefaultTheme(themes: readonly ProjectionTheme[]): ProjectionTheme | undefined {
  return themes.find((theme) => theme.name === "Clasico") ?? themes[0];
}

/** The background of the slide's area: its style, and the video drawn over it when there is one. */
export function resolveBackground(theme: ThemeConfig): { style: CSSProperties; videoUrl?: string } {
  const color = theme.backgroundColor || "#000000";
  const videoUrl =
    theme.backgroundType === "video" && theme.backgroundVideoUrl ? theme.backgroundVideoUrl : undefined;
  if (theme.backgroundType === "creative" && theme.creativeBackground)
    return { style: { background: theme.creativeBackground } };
  if (theme.backgroundType === "gradient" && theme.gradientFrom && theme.gradientTo)
    return {
      style: {
        background: `linear-gradient(${theme.gradientDirection || "to bottom"}, ${theme.gradientFrom}, ${theme.gradientTo})`,
      },
    };
  if (theme.backgroundType === "image" && theme.backgroundImageUrl)
    return {
      style: {
        // Quoted, so the address cannot end the value early.
        backgroundImage: `url(${JSON.stringify(theme.backgroundImageUrl)})`,
        backgroundPosition: "center",
        backgroundSize: "cover",
        backgroundRepeat: "no-repeat",
      },
    };
  return { style: { backgroundColor: color }, videoUrl };
}

export interface FramePlacement {
  inset: number;
  width: number;
  color: string;
}

/** The frame drawn around the slide, when the theme asks for one. */
export function framePlacement(theme: ThemeConfig): FramePlacement | null {
  if (!theme.frameEnabled) return null;
  return {
    inset: theme.frameInset ?? 20,
    width: theme.frameWidth ?? 2,
    color: theme.frameColor || "rgba(255,255,255,0.3)",
  };
}

const CORNERS = ["top-left", "top-right", "bottom-left", "bottom-right"] as const;
export type Corner = (typeof CORNERS)[number];

export interface LogoPlacement {
  corner: Corner;
  /** From both edges of the corner, in px: clear of the frame when there is one. */
  distance: number;
  size: number;
  opacity: number;
}

/** Where the organization's logo goes, when the theme asks for it and there is a logo. */
export function logoPlacement(theme: ThemeConfig, logoUrl: string | null | undefined): LogoPlacement | null {
  if (!theme.logoEnabled || !logoUrl) return null;
  const frame = framePlacement(theme);
  const corner = CORNERS.find((c) => c === theme.logoPosition) ?? "bottom-right";
  return {
    corner,
    distance: frame ? frame.inset + frame.width + 12 : 24,
    size: theme.logoSize ?? 60,
    opacity: theme.logoOpacity ?? 0.7,
  };
}

/** The corner's two edges at that distance, as a style. */
export function cornerStyle(corner: Corner, distance: number): CSSProperties {
  const [vertical, horizontal] = corner.split("-") as ["top" | "bottom", "left" | "right"];
  return { [vertical]: distance, [horizontal]: distance };
}
