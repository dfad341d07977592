import type { ReactNode } from "react";

export type BadgeTone = "grey" | "amber" | "yellow" | "green" | "red";

const TONES: Record<BadgeTone, string> = {
  grey: "bg-stone-100 text-stone-700",
  amber: "bg-amber-100 text-amber-800",
  yellow: "bg-yellow-100 text-yellow-800",
  green: "bg-emerald-100 text-emerald-800",
  red: "bg-red-100 text-red-700",
};

export interface BadgeProps {
  tone: BadgeTone;
  children: ReactNode;
}

/** A small coloured pill naming a state: a role, a verified address, a course's state, pass or fail. */
export function Badge({ tone, children }: BadgeProps) {
  return (
    <span
      className={`inline-flex shrink-0 items-center rounded-full px-2.5 py-0.5 text-xs font-semibold ${TONES[tone]}`}
    >
      {children}
    </span>
  );
}
