import { act, render } from "@testing-library/react";
import { type AppearanceContextValue, AppearanceProvider, useAppearance } from "./AppearanceContext";
import { APPEARANCE_KEY, DEFAULT_APPEARANCE, parseAppearance, readAppearance } from "./appearance";

describe("stored appearance", () => {
  it.each([
    [null, "light", "normal"],
    ["not json", "light", "normal"],
    ["[]", "light", "normal"],
    ["null", "light", "normal"],
    ['{"theme":"dark"}', "dark", "normal"],
    ['{"fontSize":"large"}', "light", "large"],
    ['{"theme":"purple","fontSize":20}', "light", "normal"],
    ['{"theme":"dark","fontSize":"small","extra":1}', "dark", "small"],
  ])("%j reads as %s at %s", (text, theme, fontSize) => {
    expect(parseAppearance(text)).toEqual({ theme, fontSize });
  });

  it("gives the defaults when storage is missing or refuses access", () => {
    const refusing = {
      getItem: () => {
        throw new Error("denied");
      },
    } as unknown as Storage;
    expect(readAppearance(refusing)).toEqual(DEFAULT_APPEARANCE);
    expect(readAppearance(undefined)).toEqual(DEFAULT_APPEARANCE);
  });
});

let current: AppearanceContextValue | undefined;
function Probe() {
  current = useAppearance();
  return null;
}

describe("AppearanceProvider", () => {
  beforeEach(() => {
    localStorage.clear();
    document.documentElement.className = "";
    document.documentElement.style.fontSize = "";
  });

  it("starts light at 16 px when the stored text is not JSON", () => {
    localStorage.setItem(APPEARANCE_KEY, "{oops");
    render(
      <AppearanceProvider>
        <Probe />
      </AppearanceProvider>,
    );
    expect(document.documentElement).not.toHaveClass("dark");
    expect(document.documentElement.style.fontSize).toBe("16px");
  });

  it("applies and remembers every change at once", () => {
    localStorage.setItem(APPEARANCE_KEY, '{"theme":"dark"}');
    render(
      <AppearanceProvider>
        <Probe />
      </AppearanceProvider>,
    );
    expect(document.documentElement).toHaveClass("dark");
    expect(document.documentElement.style.fontSize).toBe("16px");

    act(() => current?.setFontSize("large"));
    expect(document.documentElement.style.fontSize).toBe("18px");
    act(() => current?.setTheme("light"));
    expect(document.documentElement).not.toHaveClass("dark");
    expect(JSON.parse(localStorage.getItem(APPEARANCE_KEY) ?? "")).toEqual({
      theme: "light",
      fontSize: "large",
    });
  });
});
