import { Link } from "@tanstack/react-router";
import { Badge, Icon } from "../../../ui";
import { enrollmentCountText } from "./course-list";
import { courseBadgeTone, statusLabel } from "./status";
import type { CourseSummary } from "./types";

/** One course of the list; the whole card opens the course page. */
export function CourseCard({ orgId, course }: { orgId: string; course: CourseSummary }) {
  const tone = courseBadgeTone(course.status);
  const count = enrollmentCountText(course.enrollmentCount);
  return (
    <Link
      to="/organizations/$orgId/seminary/$courseSlug"
      params={{ orgId, courseSlug: course.slug }}
      className="group flex h-full flex-col overflow-hidden rounded-2xl border border-stone-200 bg-white shadow-sm transition-transform hover:-translate-y-0.5 hover:shadow-md focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-amber-600"
    >
      {course.thumbnailUrl ? (
        <img src={course.thumbnailUrl} alt="" className="h-40 w-full object-cover" />
      ) : (
        <div className="flex h-40 w-full items-center justify-center bg-stone-100 text-stone-500">
          <Icon name="book" size={40} />
        </div>
      )}
      <div className="flex flex-1 flex-col gap-2 p-4">
        <div className="flex flex-wrap items-start gap-2">
          <h3 className="flex-1 font-semibold text-stone-900 group-hover:text-amber-800">{course.title}</h3>
          {tone && <Badge tone={tone}>{statusLabel(course.status)}</Badge>}
          {course.isEnrolled && <Badge tone="green">Matriculado</Badge>}
        </div>
        {course.description && <p className="line-clamp-2 text-sm text-stone-600">{course.description}</p>}
        <div className="mt-auto flex items-center justify-between gap-2 pt-2 text-sm text-stone-500">
          <span>{`${course.instructor.firstName} ${course.instructor.lastName}`}</span>
          {count && <span>{count}</span>}
        </div>
      </div>
    </Link>
  );
}
