import { planShare, repliesLabel } from "./plan-progress";

describe("group plans and posts", () => {
  it.each([
    [3, 10, 30],
    [0, 0, 0],
    [12, 10, 120],
  ])("day %i of %i is %i%%", (day, total, share) => expect(planShare(day, total)).toBe(share));

  it.each([
    [0, null],
    [1, "1 respuesta"],
    [2, "2 respuestas"],
  ])("%i replies read %s", (count, label) => expect(repliesLabel(count)).toBe(label));
});
