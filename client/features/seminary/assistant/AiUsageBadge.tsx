import { useQuery } from "@tanstack/react-query";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { usageQuery } from "./api";
import { type UsageLevel, usageLevel } from "./usage-level";

const LEVEL_STYLES: Record<UsageLevel, string> = {
  available: "bg-emerald-100 text-emerald-800",
  warning: "bg-amber-100 text-amber-800",
  critical: "bg-red-100 text-red-700",
};

/** The organization's assistant queries this month; nothing while unknown. */
export function AiUsageBadge({ orgId }: { orgId: string }) {
  const api = useApiClient();
  const usage = useQuery(usageQuery(api, orgId));
  if (!usage.data) return null;
  const { used, limit, remaining } = usage.data;
  return (
    <span
      role="img"
      aria-label={`${remaining} consultas IA restantes de ${limit}`}
      data-level={usageLevel(remaining, limit)}
      className={`inline-flex self-start rounded-full px-3 py-1 text-xs font-semibold ${LEVEL_STYLES[usageLevel(remaining, limit)]}`}
    >
      {`${used}/${limit} consultas IA`}
    </span>
  );
}
