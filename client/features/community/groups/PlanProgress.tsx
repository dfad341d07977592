import { planShare } from "./plan-progress";

/** "Día {n} de {total}" with the share done and a bar; `capped` also caps the shown number at 100. */
export function PlanProgress({
  currentDay,
  totalDays,
  capped,
}: {
  currentDay: number;
  totalDays: number;
  capped: boolean;
}) {
  const share = planShare(currentDay, totalDays);
  const shown = Math.round(capped ? Math.min(share, 100) : share);
  return (
    <div className="text-sm">
      <div className="flex justify-between text-stone-700">
        <span>
          Día {currentDay} de {totalDays}
        </span>
        <span>{shown}%</span>
      </div>
      <div className="mt-1 h-2 rounded-full bg-stone-200">
        <div className="h-2 rounded-full bg-emerald-600" style={{ width: `${Math.min(share, 100)}%` }} />
      </div>
    </div>
  );
}
