/** The share of a plan done, in percent; 0 for a plan without days. */
export function planShare(currentDay: number, totalDays: number): number {
  return totalDays === 0 ? 0 : (currentDay / totalDays) * 100;
}

/** "1 respuesta", "3 respuestas"; nothing for none. */
export function repliesLabel(count: number): string | null {
  if (count <= 0) return null;
  return `${count} ${count === 1 ? "respuesta" : "respuestas"}`;
}
