import { gridMove } from "./grid-move";

describe("gridMove", () => {
  // The book grid: 66 cells, 11 wide. The chapter grid of a 50-chapter book: 9 wide.
  it.each([
    ["right steps to the next cell", "ArrowRight", 0, 66, 11, 1],
    ["right runs on to the next row", "ArrowRight", 10, 66, 11, 11],
    ["right stops at the last cell", "ArrowRight", 65, 66, 11, 65],
    ["left steps back", "ArrowLeft", 12, 66, 11, 11],
    ["left stops at the first cell", "ArrowLeft", 0, 66, 11, 0],
    ["down moves one row", "ArrowDown", 3, 66, 11, 14],
    ["down stays on the last row", "ArrowDown", 60, 66, 11, 60],
    ["down stays where the row below is short", "ArrowDown", 44, 50, 9, 44],
    ["up moves one row", "ArrowUp", 14, 66, 11, 3],
    ["up stays on the first row", "ArrowUp", 3, 66, 11, 3],
    ["Home goes to the first cell", "Home", 40, 66, 11, 0],
    ["End goes to the last cell", "End", 4, 66, 11, 65],
  ] as const)("%s", (_, key, index, count, columns, expected) => {
    expect(gridMove(key, index, count, columns)).toBe(expected);
  });

  it.each(["Enter", " ", "Tab", "a"])("leaves %j to its own action", (key) => {
    expect(gridMove(key, 5, 66, 11)).toBeUndefined();
  });
});
