import { dayHeading, elapsedDaysLabel, timeOfDay } from "./calendar";

describe("calendar labels", () => {
  const now = new Date(2025, 2, 15, 10, 0); // Saturday 15 March 2025, 10:00

  it.each([
    ["earlier today", new Date(2025, 2, 15, 8, 5), timeOfDay(new Date(2025, 2, 15, 8, 5))],
    ["a day ago", new Date(2025, 2, 14, 9, 0), "Ayer"],
    [
      "three days ago",
      new Date(2025, 2, 12, 9, 0),
      new Date(2025, 2, 12).toLocaleDateString("es-MX", { weekday: "short" }),
    ],
    ["a week ago", new Date(2025, 2, 8, 10, 0), "08/03"],
  ])("labels a moment %s", (_, date, label) => expect(elapsedDaysLabel(date, now)).toBe(label));

  it("counts whole elapsed days, not calendar days", () => {
    // 23 hours ago, on yesterday's date: still under one whole day.
    expect(elapsedDaysLabel(new Date(2025, 2, 14, 11, 0), now)).toBe(timeOfDay(new Date(2025, 2, 14, 11, 0)));
  });

  it.each([
    ["today", new Date(2025, 2, 15, 0, 1), "Hoy"],
    ["yesterday", new Date(2025, 2, 14, 23, 59), "Ayer"],
    ["an older day", new Date(2025, 2, 3, 12, 0), "3 de marzo de 2025"],
  ])("heads %s", (_, date, heading) => expect(dayHeading(date, now)).toBe(heading));

  it("writes the time of day with two-digit hour and minute", () => {
    expect(timeOfDay(new Date(2025, 2, 15, 8, 5))).toMatch(/08:05/);
  });
});
