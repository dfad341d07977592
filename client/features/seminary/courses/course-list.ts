import { hasRoleAtLeast } from "../../organizations";
import type { CourseSummary } from "./types";

/** Course authors are the contributors and above; every other role, or none, is a member. */
export function isCourseAuthor(role: string | undefined): boolean {
  return hasRoleAtLeast(role, "contributor");
}

/** The entry whose slug is exactly `slug`, or null. */
export function findBySlug<C extends { slug: string }>(courses: readonly C[], slug: string): C | null {
  return courses.find((course) => course.slug === slug) ?? null;
}

/** The courses whose title contains the search text, ignoring case but not accents. */
export function filterCourses(courses: readonly CourseSummary[], search: string): readonly CourseSummary[] {
  if (search === "") return courses;
  const wanted = search.toLowerCase();
  return courses.filter((course) => course.title.toLowerCase().includes(wanted));
}

/** "{n} matriculado(s)", or null while nobody is enrolled. */
export function enrollmentCountText(count: number): string | null {
  if (count <= 0) return null;
  return `${count} matriculado${count === 1 ? "" : "s"}`;
}

export type CourseTab = "all" | "mine";

export type EmptyCourses =
  | { kind: "search"; text: string }
  | { kind: "mine"; text: string }
  | { kind: "none"; text: string; hint: string | null };

/** What an empty course list says, in order of precedence: the search, the second tab, the first. */
export function emptyCoursesText(search: string, tab: CourseTab, author: boolean): EmptyCourses {
  if (search !== "") return { kind: "search", text: `No se encontraron cursos con "${search}"` };
  if (tab === "mine")
    return {
      kind: "mine",
      text: author ? "No has creado cursos aun" : "No estas matriculado en ningun curso",
    };
  return {
    kind: "none",
    text: "No hay cursos disponibles",
    hint: author ? "Crea tu primer curso para comenzar" : null,
  };
}
