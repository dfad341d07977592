import { Link } from "@tanstack/react-router";
import { Icon, type IconName } from "../../../ui";
import type { Lesson } from "./types";

function lessonIcon(type: string): IconName {
  if (type === "video") return "play";
  if (type === "quiz") return "clipboardCheck";
  return "page";
}

interface LessonLinkProps {
  orgId: string;
  slug: string;
  lesson: Lesson;
  /** The side panel's one-line form, cut with an ellipsis. */
  compact?: boolean;
}

/** A lesson row: its type symbol and title, opening the lesson page. */
export function LessonLink({ orgId, slug, lesson, compact = false }: LessonLinkProps) {
  return (
    <Link
      to="/organizations/$orgId/seminary/$courseSlug/lessons/$lessonId"
      params={{ orgId, courseSlug: slug, lessonId: lesson.id }}
      className={`flex items-center rounded-lg text-stone-700 hover:bg-stone-100 hover:text-stone-900 focus-visible:outline-2 focus-visible:outline-amber-600 ${
        compact ? "gap-2 px-2 py-1 text-sm" : "gap-3 px-3 py-2"
      }`}
    >
      <Icon name={lessonIcon(lesson.type)} size={compact ? 16 : 20} className="shrink-0 text-stone-500" />
      <span className={compact ? "truncate" : ""}>{lesson.title}</span>
    </Link>
  );
}
