import { rangeError, wholeNumberIn } from "./whole-number";

describe("wholeNumberIn", () => {
  it.each<[string, number | null]>([
    ["0", 0],
    ["100", 100],
    [" 42 ", 42],
    ["007", 7],
    ["101", null],
    ["-1", null],
    ["", null],
    ["   ", null],
    ["4.5", null],
    ["1e2", null],
    ["0x10", null],
    ["12a", null],
    ["+5", null],
  ])("%j between 0 and 100 is %j", (text, expected) => {
    expect(wholeNumberIn(text, 0, 100)).toBe(expected);
  });

  it("keeps both ends of the range", () => {
    expect(wholeNumberIn("1", 1, 100)).toBe(1);
    expect(wholeNumberIn("0", 1, 100)).toBeNull();
  });
});

it("names the range in the error sentence", () => {
  expect(rangeError(1, 100)).toBe("Ingresa un numero entero entre 1 y 100");
});
