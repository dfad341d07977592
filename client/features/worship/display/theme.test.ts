import { describe, expect, it } from "vitest";
import { cornerStyle, logoPlacement, pickDefaultTheme, resolveBackground, type ThemeConfig } from "./theme";

describe("the slide's background", () => {
  it.each<[string, ThemeConfig, ReturnType<typeof resolveBackground>]>([
    ["nothing set is black", {}, { style: { backgroundColor: "#000000" } }],
    [
      "solid",
      { backgroundType: "solid", backgroundColor: "#123456" },
      { style: { backgroundColor: "#123456" } },
    ],
    [
      "a gradient with both colours",
      { backgroundType: "gradient", gradientFrom: "#111", gradientTo: "#222" },
      { style: { background: "linear-gradient(to bottom, #111, #222)" } },
    ],
    [
      "a gradient in its direction",
      { backgroundType: "gradient", gradientFrom: "#111", gradientTo: "#222", gradientDirection: "to right" },
      { style: { background: "linear-gradient(to right, #111, #222)" } },
    ],
    [
      "a gradient with one colour falls back to the colour",
      { backgroundType: "gradient", gradientFrom: "#111", backgroundColor: "#333" },
      { style: { backgroundColor: "#333" } },
    ],
    [
      "creative",
      {
        backgroundType: "creative",
        creativeBackground: "radial-gradient(red, blue)",
        backgroundColor: "#333",
      },
      { style: { background: "radial-gradient(red, blue)" } },
    ],
    ["creative without a value", { backgroundType: "creative" }, { style: { backgroundColor: "#000000" } }],
    [
      "an image covers the area, its address quoted",
      { backgroundType: "image", backgroundImageUrl: 'https://api/f.png") red' },
      {
        style: {
          backgroundImage: 'url("https://api/f.png\\") red")',
          backgroundPosition: "center",
          backgroundSize: "cover",
          backgroundRepeat: "no-repeat",
        },
      },
    ],
    [
      "a video over the colour",
      { backgroundType: "video", backgroundVideoUrl: "https://api/v.m3u8", backgroundColor: "#222" },
      { style: { backgroundColor: "#222" }, videoUrl: "https://api/v.m3u8" },
    ],
    ["a video without address", { backgroundType: "video" }, { style: { backgroundColor: "#000000" } }],
  ])("%s", (_, theme, expected) => {
    expect(resolveBackground(theme)).toEqual(expected);
  });
});

describe("the logo's place", () => {
  const logo = "https://api/logo.png";
  it.each<[string, ThemeConfig, string | null, ReturnType<typeof logoPlacement>]>([
    [
      "clear of the fallback frame",
      { logoEnabled: true, logoPosition: "top-left", frameEnabled: true },
      logo,
      { corner: "top-left", distance: 34, size: 60, opacity: 0.7 },
    ],
    [
      "clear of a wide frame",
      { logoEnabled: true, frameEnabled: true, frameInset: 40, frameWidth: 8, logoSize: 90, logoOpacity: 1 },
      logo,
      { corner: "bottom-right", distance: 60, size: 90, opacity: 1 },
    ],
    [
      "without a frame",
      { logoEnabled: true, logoPosition: "top-right" },
      logo,
      { corner: "top-right", distance: 24, size: 60, opacity: 0.7 },
    ],
    [
      "an unknown corner",
      { logoEnabled: true, logoPosition: "middle" },
      logo,
      { corner: "bottom-right", distance: 24, size: 60, opacity: 0.7 },
    ],
    ["no organization logo", { logoEnabled: true }, null, null],
    ["logo off", { logoEnabled: false }, logo, null],
  ])("%s", (_, theme, url, expected) => {
    expect(logoPlacement(theme, url)).toEqual(expected);
  });

  it("sits on the corner's two edges", () => {
    expect(cornerStyle("bottom-left", 24)).toEqual({ bottom: 24, left: 24 });
  });
});

describe("the default theme", () => {
  const theme = (name: string) => ({ id: name, name, isDefault: false, config: {} });
  it.each([
    [[theme("Noche"), theme("Clasico")], "Clasico"],
    [[theme("Noche"), theme("Dia")], "Noche"],
    [[], undefined],
  ])("of %o is %s", (themes, name) => {
    expect(pickDefaultTheme(themes)?.name).toBe(name);
  });
});
