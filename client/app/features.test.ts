import { FEATURES, SIDEBAR_ENTRIES } from "./features";

describe("the feature list", () => {
  it("names each feature once", () => {
    const names = FEATURES.map((feature) => feature.name);
    expect(new Set(names).size).toBe(names.length);
  });

  it("gives every sidebar entry a place of its own", () => {
    const places = SIDEBAR_ENTRIES.map((entry) => entry.order);
    expect(new Set(places).size).toBe(places.length);
  });
});
