// The five highlight colours, in the order of the swatches: the value stored, its label, the
// swatch (and its hover shade) and the tint a highlighted verse takes in the text.

export const HIGHLIGHT_COLORS = [
  {
    value: "yellow",
    label: "Amarillo",
    swatch: "oklch(90.5% .182 98.111)",
    swatchHover: "oklch(85.2% .199 91.936)",
    tint: "oklch(97.3% .071 103.193)",
  },
  {
    value: "green",
    label: "Verde",
    swatch: "oklch(87.1% .15 154.449)",
    swatchHover: "oklch(79.2% .209 151.711)",
    tint: "oklch(96.2% .044 156.743)",
  },
  {
    value: "blue",
    label: "Azul",
    swatch: "oklch(80.9% .105 251.813)",
    swatchHover: "oklch(70.7% .165 254.624)",
    tint: "oklch(93.2% .032 255.585)",
  },
  {
    value: "pink",
    label: "Rosa",
    swatch: "oklch(82.3% .12 346.018)",
    swatchHover: "oklch(71.8% .202 349.761)",
    tint: "oklch(94.8% .028 342.258)",
  },
  {
    value: "orange",
    label: "Naranja",
    swatch: "oklch(83.7% .128 66.29)",
    swatchHover: "oklch(75% .183 55.934)",
    tint: "oklch(95.4% .038 75.164)",
  },
] as const;

export type HighlightColor = (typeof HIGHLIGHT_COLORS)[number]["value"];

export const HIGHLIGHT_COLOR_VALUES = HIGHLIGHT_COLORS.map((color) => color.value) as [
  HighlightColor,
  ...HighlightColor[],
];

/** The tint of a verse highlighted in `color`. */
export function tintOf(color: HighlightColor): string {
  return HIGHLIGHT_COLORS.find((entry) => entry.value === color)?.tint ?? "";
}
