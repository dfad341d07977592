import { quickSearch, referenceLine } from "./quick-search";
import type { BibleVersion } from "./types";
import { startingVersion, versionLabel } from "./versions";

const v = (id: string, abbreviation = id.toUpperCase()): BibleVersion => ({ id, name: id, abbreviation });

describe("startingVersion", () => {
  it.each([
    ["the wanted default when offered", [v("kjv"), v("rvr1960")], "rvr1960", 0, "rvr1960"],
    [
      "the first version when the default is missing",
      [v("rv1909"), v("kjv"), v("web")],
      "rvr1960",
      0,
      "rv1909",
    ],
    ["the second version for parallel reading", [v("rv1909"), v("kjv")], "nvi", 1, "kjv"],
    ["the only version when there is no second", [v("rv1909")], "nvi", 1, "rv1909"],
    ["the default while the list is unknown", undefined, "rvr1960", 0, "rvr1960"],
    ["the default for an empty list", [], "nvi", 1, "nvi"],
  ] as const)("%s", (_, versions, wanted, index, expected) => {
    expect(startingVersion(versions, wanted, index)).toBe(expected);
  });

  it("labels a version by abbreviation, or its id in upper case while unknown", () => {
    expect(versionLabel([v("rv1909", "RV1909")], "rv1909")).toBe("RV1909");
    expect(versionLabel([v("rv1909", "RV1909")], "nvi")).toBe("NVI");
    expect(versionLabel(undefined, "rvr1960")).toBe("RVR1960");
  });
});

describe("quickSearch", () => {
  it.each([
    ["Jn 3:16", "juan 3:16", []],
    ["1 juan 3:16-18", "1-juan 3:16-18", []],
    ["Juan 3:1", "juan 3", []],
    ["juan", undefined, ["Juan", "1 Juan", "2 Juan", "3 Juan"]],
    ["Jr 29:11", undefined, ["Jeremias"]],
    [
      "1 xyz",
      undefined,
      [
        "1 Samuel",
        "1 Reyes",
        "1 Cronicas",
        "1 Corintios",
        "1 Tesalonicenses",
        "1 Timoteo",
        "1 Pedro",
        "1 Juan",
      ],
    ],
    ["zzz 1", undefined, []],
  ])("%j", (text, line, names) => {
    const result = quickSearch(text);
    expect(result.reference ? referenceLine(result.reference) : undefined).toBe(line);
    if (!result.reference) expect(result.suggestions.map((b) => b.name)).toEqual(names);
  });

  it("suggests the first eight books for a blank text", () => {
    expect(quickSearch("  ").suggestions.map((b) => b.id)).toHaveLength(8);
    expect(quickSearch("  ").reference).toBeUndefined();
  });
});
