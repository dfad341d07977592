// Theme and base font size chosen on this device. Pure rules; the context applies them.

export type Theme = "light" | "dark";
export type FontSize = "small" | "normal" | "large";

export interface AppearancePreferences {
  theme: Theme;
  fontSize: FontSize;
}

export const APPEARANCE_KEY = "orvanta-appearance";

export const DEFAULT_APPEARANCE: AppearancePreferences = { theme: "light", fontSize: "normal" };

export const ROOT_FONT_SIZES: Record<FontSize, string> = { small: "14px", normal: "16px", large: "18px" };

const THEMES: readonly string[] = ["light", "dark"];
const FONT_SIZES: readonly string[] = ["small", "normal", "large"];

/** Stored text merged over the defaults; anything unreadable or out of range keeps the default. */
export function parseAppearance(text: string | null): AppearancePreferences {
  if (text === null) return DEFAULT_APPEARANCE;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return DEFAULT_APPEARANCE;
  }
  if (stored === null || typeof stored !== "object" || Array.isArray(stored)) return DEFAULT_APPEARANCE;
  const { theme, fontSize } = stored as Record<string, unknown>;
  return {
    theme: typeof theme === "string" && THEMES.includes(theme) ? (theme as Theme) : DEFAULT_APPEARANCE.theme,
    fontSize:
      typeof fontSize === "string" && FONT_SIZES.includes(fontSize)
        ? (fontSize as FontSize)
        : DEFAULT_APPEARANCE.fontSize,
  };
}

/** Storage may be missing or refuse access (a locked-down browser): the defaults then hold. */
export function readAppearance(storage: Storage | undefined): AppearancePreferences {
  try {
    return parseAppearance(storage?.getItem(APPEARANCE_KEY) ?? null);
  } catch {
    return DEFAULT_APPEARANCE;
  }
}

/** Sets the dark marker and the root font size, and remembers both. */
export function applyAppearance(
  preferences: AppearancePreferences,
  root: HTMLElement,
  storage: Storage | undefined,
): void {
  root.classList.toggle("dark", preferences.theme === "dark");
  root.style.fontSize = ROOT_FONT_SIZES[preferences.fontSize];
  try {
    storage?.setItem(APPEARANCE_KEY, JSON.stringify(preferences));
  } catch {
    // Storage refused: the choice still holds for this window.
  }
}
