import type { BadgeTone } from "../../../ui";
import type { CourseStatus } from "./types";

const STATUS_LABELS: Readonly<Record<string, string>> = {
  draft: "Borrador",
  published: "Publicado",
  archived: "Archivado",
};

/** The state choices of the editors, in their order. */
export const STATUS_CHOICES = Object.entries(STATUS_LABELS).map(([value, label]) => ({ value, label }));

/** The label of a course or quiz state; a state the client does not know is shown unchanged. */
export function statusLabel(status: CourseStatus): string {
  return STATUS_LABELS[status] ?? status;
}

/** A course card's state badge: none for a published course. */
export function courseBadgeTone(status: CourseStatus): BadgeTone | null {
  if (status === "draft") return "amber";
  if (status === "archived") return "grey";
  return null;
}
