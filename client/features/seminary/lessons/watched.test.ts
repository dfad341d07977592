import { mergeIntervals, stripSegment, type WatchedInterval } from "./watched";

describe("merging watched stretches for drawing", () => {
  it.each<[string, WatchedInterval[], WatchedInterval[]]>([
    ["nothing", [], []],
    [
      "overlapping",
      [
        [0, 10],
        [5, 20],
      ],
      [[0, 20]],
    ],
    [
      "touching",
      [
        [20, 30],
        [10, 20],
      ],
      [[10, 30]],
    ],
    [
      "apart, out of order",
      [
        [30, 40],
        [0, 5],
        [6, 8],
      ],
      [
        [0, 5],
        [6, 8],
        [30, 40],
      ],
    ],
    [
      "contained",
      [
        [0, 50],
        [10, 20],
      ],
      [[0, 50]],
    ],
  ])("%s", (_what, given, merged) => {
    const copy = given.map(([a, b]) => [a, b]);
    expect(mergeIntervals(given)).toEqual(merged);
    expect(given).toEqual(copy);
  });

  it("places a stretch on the strip in percent of the length", () => {
    expect(stripSegment([30, 45], 60)).toEqual({ left: 50, width: 25 });
  });
});
