// Dates as people read them in a list or a thread (locale es-MX): the time of day, a short
// label by elapsed days, and the divider between days.

const DAY_MS = 86_400_000;
const LOCALE = "es-MX";

/** Hour and minute, two digits each. */
export function timeOfDay(date: Date): string {
  return date.toLocaleTimeString(LOCALE, { hour: "2-digit", minute: "2-digit" });
}

/**
 * A past moment by whole days elapsed: the time today, "Ayer", the short weekday within a week,
 * else day and month as two digits.
 */
export function elapsedDaysLabel(date: Date, now: Date): string {
  const days = Math.floor((now.getTime() - date.getTime()) / DAY_MS);
  if (days <= 0) return timeOfDay(date);
  if (days === 1) return "Ayer";
  if (days < 7) return date.toLocaleDateString(LOCALE, { weekday: "short" });
  return date.toLocaleDateString(LOCALE, { day: "2-digit", month: "2-digit" });
}

function sameCalendarDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** The heading of a day: "Hoy", "Ayer", or the long date ("3 de marzo de 2025"). */
export function dayHeading(date: Date, now: Date): string {
  if (sameCalendarDay(date, now)) return "Hoy";
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (sameCalendarDay(date, yesterday)) return "Ayer";
  return date.toLocaleDateString(LOCALE, { day: "numeric", month: "long", year: "numeric" });
}

/** Whether two moments fall on different local calendar days. */
export function differentDays(a: Date, b: Date): boolean {
  return !sameCalendarDay(a, b);
}

/** Numeric day and short month ("3 mar"). */
export function shortDate(date: Date): string {
  return date.toLocaleDateString(LOCALE, { day: "numeric", month: "short" });
}

/** Numeric day, short month, hour and minute. */
export function shortDateTime(date: Date): string {
  return date.toLocaleString(LOCALE, { day: "numeric", month: "short", hour: "2-digit", minute: "2-digit" });
}
