import type { ReactNode } from "react";

export type StatCardColor = "stone" | "amber" | "emerald" | "red";

export interface StatCardProps {
  label: string;
  value: ReactNode;
  icon?: ReactNode;
  color?: StatCardColor;
}

const TINTS: Record<StatCardColor, string> = {
  stone: "bg-stone-100 text-stone-600",
  amber: "bg-amber-100 text-amber-700",
  emerald: "bg-emerald-100 text-emerald-700",
  red: "bg-red-100 text-red-700",
};

export function StatCard({ label, value, icon, color = "stone" }: StatCardProps) {
  return (
    <div className="flex items-center gap-4 rounded-2xl border border-stone-200 bg-white p-5 shadow-sm">
      {icon && (
        <div className={`flex h-12 w-12 shrink-0 items-center justify-center rounded-xl ${TINTS[color]}`}>
          {icon}
        </div>
      )}
      <div className="flex flex-col">
        <span className="text-sm text-stone-500">{label}</span>
        <span className="text-2xl font-semibold text-stone-900">{value}</span>
      </div>
    </div>
  );
}
