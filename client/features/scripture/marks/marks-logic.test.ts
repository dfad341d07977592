import { acceptedEdit, fewLeft, remainingCharacters } from "./annotation-length";
import { annotationMap, collectionFields, highlightMap } from "./chapter-marks";
import { HIGHLIGHT_COLORS, tintOf } from "./highlight-colors";
import { popoverPosition } from "./popover-position";

describe("chapter maps", () => {
  it("keep one entry per verse, the later one winning", () => {
    const colors = highlightMap([
      { verse: 3, color: "yellow" },
      { verse: 5, color: "blue" },
      { verse: 3, color: "pink" },
    ]);
    expect([...colors]).toEqual([
      [3, "pink"],
      [5, "blue"],
    ]);
    const notes = annotationMap([
      { verse: 2, content: "primera" },
      { verse: 2, content: "segunda" },
    ]);
    expect(notes.get(2)?.content).toBe("segunda");
    expect(notes.has(3)).toBe(false);
  });

  it("tint each colour with its own table entry", () => {
    expect(HIGHLIGHT_COLORS.map((color) => color.label)).toEqual([
      "Amarillo",
      "Verde",
      "Azul",
      "Rosa",
      "Naranja",
    ]);
    expect(tintOf("yellow")).toBe("oklch(97.3% .071 103.193)");
    expect(tintOf("orange")).toBe("oklch(95.4% .038 75.164)");
  });
});

describe("collection form values", () => {
  it.each([
    ["  Promesas ", "  Para días malos ", { name: "Promesas", description: "Para días malos" }],
    ["Salmos", "   ", { name: "Salmos" }],
    ["Salmos", "", { name: "Salmos" }],
  ])("%j with %j sends %j", (name, description, sent) => {
    expect(collectionFields(name, description)).toEqual(sent);
  });
});

describe("popover position", () => {
  const card = { left: 100, right: 700, top: 50, bottom: 900 };
  const WIDTH = 256;
  it.each([
    ["a verse in the middle", { left: 300, right: 400, top: 200, bottom: 230 }, { top: 188, left: 160 }],
    ["a verse at the card's left edge", { left: 100, right: 200, top: 60, bottom: 90 }, { top: 48, left: 8 }],
    ["a verse 30 px in", { left: 130, right: 200, top: 60, bottom: 90 }, { top: 48, left: 8 }],
    ["a verse 48 px in", { left: 148, right: 200, top: 60, bottom: 90 }, { top: 48, left: 8 }],
    ["a verse 49 px in", { left: 149, right: 200, top: 60, bottom: 90 }, { top: 48, left: 9 }],
    ["a verse near the right edge", { left: 650, right: 690, top: 60, bottom: 90 }, { top: 48, left: 336 }],
  ])("%s", (_, verse, expected) => {
    expect(popoverPosition(verse, card, WIDTH)).toEqual(expected);
  });

  it("keeps 8 px from the left edge even in a card narrower than the popover", () => {
    const narrow = { left: 0, right: 200, top: 0, bottom: 500 };
    expect(popoverPosition({ left: 150, right: 190, top: 10, bottom: 30 }, narrow, WIDTH)).toEqual({
      top: 38,
      left: 8,
    });
  });
});

describe("annotation length", () => {
  it.each([
    [4900, 100, false],
    [4901, 99, true],
    [5000, 0, true],
  ])("at %i characters %i are left (red: %s)", (length, left, red) => {
    const text = "a".repeat(length);
    expect(remainingCharacters(text)).toBe(left);
    expect(fewLeft(text)).toBe(red);
  });

  it("refuses an edit past 5000 characters, counted as the server counts them", () => {
    const full = "a".repeat(4999);
    expect(acceptedEdit(full, `${full}b`)).toBe(`${full}b`);
    expect(acceptedEdit(`${full}b`, `${full}bc`)).toBe(`${full}b`);
    // A character outside the basic plane is one character, not two.
    expect(remainingCharacters("𝄞")).toBe(4999);
    expect(acceptedEdit(full, `${full}𝄞`)).toBe(`${full}𝄞`);
  });
});
