import { describe, expect, it } from "vitest";
import type { ProjectionSlide } from "./messages";
import { EMPTY_PROJECTION, operate, type ProjectionOperation, type ProjectionState } from "./operator-state";

const slide = (n: number): ProjectionSlide => ({
  id: `s${n}`,
  itemId: "i",
  type: "custom",
  title: "",
  content: `${n}`,
});
const THREE = [slide(0), slide(1), slide(2)];
const THEME = { backgroundColor: "#000000" };
const at = (index: number, extra: Partial<ProjectionState> = {}): ProjectionState => ({
  ...EMPTY_PROJECTION,
  slides: THREE,
  currentSlideIndex: index,
  ...extra,
});
const black = { isBlackScreen: true };

describe("the operator's projection", () => {
  it.each<[string, ProjectionState, ProjectionOperation, ProjectionState, unknown[]]>([
    [
      "new slides show the first and lift black",
      at(2, black),
      { kind: "setSlides", slides: [slide(7), slide(8)] },
      { ...EMPTY_PROJECTION, slides: [slide(7), slide(8)] },
      [
        { type: "slides", data: [slide(7), slide(8)] },
        { type: "slide", data: slide(7) },
      ],
    ],
    [
      "an empty list leaves the windows as they are",
      at(2, black),
      { kind: "setSlides", slides: [] },
      { ...EMPTY_PROJECTION, ...black },
      [{ type: "slides", data: [] }],
    ],
    [
      "a theme is kept and sent",
      at(0),
      { kind: "setTheme", theme: THEME },
      at(0, { theme: THEME }),
      [{ type: "theme", data: THEME }],
    ],
    [
      "going to a slide lifts black",
      at(0, black),
      { kind: "goToSlide", index: 1 },
      at(1),
      [{ type: "slide", data: slide(1) }],
    ],
    [
      "past the end is the last",
      at(0),
      { kind: "goToSlide", index: 9 },
      at(2),
      [{ type: "slide", data: slide(2) }],
    ],
    [
      "before the start is the first",
      at(2),
      { kind: "goToSlide", index: -3 },
      at(0),
      [{ type: "slide", data: slide(0) }],
    ],
    [
      "with no slides nothing changes",
      { ...EMPTY_PROJECTION, ...black },
      { kind: "goToSlide", index: 2 },
      { ...EMPTY_PROJECTION, ...black },
      [],
    ],
    ["next", at(0, black), { kind: "nextSlide" }, at(1), [{ type: "slide", data: slide(1) }]],
    ["next on the last slide leaves black on", at(2, black), { kind: "nextSlide" }, at(2, black), []],
    ["previous", at(2), { kind: "prevSlide" }, at(1), [{ type: "slide", data: slide(1) }]],
    ["previous on the first slide does nothing", at(0, black), { kind: "prevSlide" }, at(0, black), []],
    ["black on", at(1), { kind: "toggleBlackScreen" }, at(1, black), [{ type: "blackscreen", data: true }]],
    ["black off", at(1, black), { kind: "toggleBlackScreen" }, at(1), [{ type: "blackscreen", data: false }]],
    [
      "closing empties it",
      at(1, { ...black, theme: THEME }),
      { kind: "closeProjection" },
      EMPTY_PROJECTION,
      [{ type: "close" }],
    ],
    [
      "resync: theme, slide, black, in that order",
      at(1, { ...black, theme: THEME }),
      { kind: "resync" },
      at(1, { ...black, theme: THEME }),
      [
        { type: "theme", data: THEME },
        { type: "slide", data: slide(1) },
        { type: "blackscreen", data: true },
      ],
    ],
    [
      "resync without theme or slides",
      EMPTY_PROJECTION,
      { kind: "resync" },
      EMPTY_PROJECTION,
      [{ type: "blackscreen", data: false }],
    ],
  ])("%s", (_, before, operation, after, messages) => {
    const step = operate(before, operation);
    expect(step.state).toEqual(after);
    expect(step.messages).toEqual(messages);
  });
});
