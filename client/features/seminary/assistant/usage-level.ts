export type UsageLevel = "available" | "warning" | "critical";

/** How much of the monthly assistant quota is left: critical with no quota at all. */
export function usageLevel(remaining: number, limit: number): UsageLevel {
  if (limit === 0) return "critical";
  const ratio = remaining / limit;
  if (ratio > 0.5) return "available";
  if (ratio >= 0.25) return "warning";
  return "critical";
}
