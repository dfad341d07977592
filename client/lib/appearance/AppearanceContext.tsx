import { createContext, type ReactNode, useContext, useLayoutEffect, useMemo, useState } from "react";
import {
  type AppearancePreferences,
  applyAppearance,
  type FontSize,
  readAppearance,
  type Theme,
} from "./appearance";

export interface AppearanceContextValue extends AppearancePreferences {
  setTheme(theme: Theme): void;
  setFontSize(fontSize: FontSize): void;
}

const AppearanceContext = createContext<AppearanceContextValue | null>(null);

function windowStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export function AppearanceProvider({ children }: { children: ReactNode }) {
  const [preferences, setPreferences] = useState(() => readAppearance(windowStorage()));

  // Applied before paint so the first frame already has the chosen theme and size.
  useLayoutEffect(() => {
    applyAppearance(preferences, document.documentElement, windowStorage());
  }, [preferences]);

  const value = useMemo<AppearanceContextValue>(
    () => ({
      ...preferences,
      setTheme: (theme) => setPreferences((current) => ({ ...current, theme })),
      setFontSize: (fontSize) => setPreferences((current) => ({ ...current, fontSize })),
    }),
    [preferences],
  );
  return <AppearanceContext.Provider value={value}>{children}</AppearanceContext.Provider>;
}

export function useAppearance(): AppearanceContextValue {
  const value = useContext(AppearanceContext);
  if (!value) throw new Error("useAppearance must be used inside AppearanceProvider");
  return value;
}
