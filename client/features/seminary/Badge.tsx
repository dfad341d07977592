import type { ReactNode } from "react";

export type BadgeTone = "amber" | "green" | "grey" | "red";

const TONES: Record<BadgeTone, string> = {
  amber: "bg-amber-100 text-amber-800",
  green: "bg-emerald-100 text-emerald-800",
  grey: "bg-stone-200 text-stone-700",
  red: "bg-red-100 text-red-700",
};

/** A small coloured pill: states, enrolment, pass or fail. */
export function Badge({ tone, children }: { tone: BadgeTone; children: ReactNode }) {
  return (
    <span
      className={`inline-flex shrink-0 items-center rounded-full px-2.5 py-0.5 text-xs font-semibold ${TONES[tone]}`}
    >
      {children}
    </span>
  );
}
