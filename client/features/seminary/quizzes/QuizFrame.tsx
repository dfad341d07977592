import { Link } from "@tanstack/react-router";
import type { ReactNode } from "react";

/** The quiz screens: the way back to the course above their content. */
export function QuizFrame({ orgId, slug, children }: { orgId: string; slug: string; children: ReactNode }) {
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6">
      <Link
        to="/organizations/$orgId/seminary/$courseSlug"
        params={{ orgId, courseSlug: slug }}
        className="self-start text-sm font-medium text-amber-800 underline-offset-2 hover:underline"
      >
        Volver al curso
      </Link>
      {children}
    </div>
  );
}
