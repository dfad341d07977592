import { usageLevel } from "./usage-level";

describe("assistant usage level", () => {
  it.each([
    { remaining: 100, limit: 100, level: "available" },
    { remaining: 51, limit: 100, level: "available" },
    { remaining: 50, limit: 100, level: "warning" },
    { remaining: 25, limit: 100, level: "warning" },
    { remaining: 24, limit: 100, level: "critical" },
    { remaining: 0, limit: 100, level: "critical" },
    { remaining: 0, limit: 0, level: "critical" },
    { remaining: 5, limit: 0, level: "critical" },
  ])("$remaining left of $limit is $level", ({ remaining, limit, level }) => {
    expect(usageLevel(remaining, limit)).toBe(level);
  });
});
