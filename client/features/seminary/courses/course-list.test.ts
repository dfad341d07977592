import { courseSummary } from "../testing";
import {
  emptyCoursesText,
  enrollmentCountText,
  filterCourses,
  findBySlug,
  isCourseAuthor,
} from "./course-list";

const COURSES = [
  courseSummary({ id: "1", slug: "fe-y-obras", title: "Fe y obras" }),
  courseSummary({ id: "2", slug: "teologia", title: "Teología sistemática" }),
  courseSummary({ id: "3", slug: "romanos", title: "Romanos: la fe" }),
];

describe("course list rules", () => {
  it.each([
    { search: "", want: ["1", "2", "3"] },
    { search: "FE", want: ["1", "3"] },
    { search: "fe y", want: ["1"] },
    { search: "Teología", want: ["2"] },
    // Accents are not folded.
    { search: "teologia", want: [] },
    { search: "zzz", want: [] },
  ])("searching «$search» keeps $want", ({ search, want }) => {
    expect(filterCourses(COURSES, search).map((c) => c.id)).toEqual(want);
  });

  it.each([
    { count: 0, text: null },
    { count: 1, text: "1 matriculado" },
    { count: 2, text: "2 matriculados" },
    { count: 21, text: "21 matriculados" },
  ])("a count of $count reads $text", ({ count, text }) => {
    expect(enrollmentCountText(count)).toBe(text);
  });

  it.each([
    { search: "fe", tab: "mine", author: true, text: 'No se encontraron cursos con "fe"' },
    { search: "", tab: "mine", author: true, text: "No has creado cursos aun" },
    { search: "", tab: "mine", author: false, text: "No estas matriculado en ningun curso" },
    { search: "", tab: "all", author: false, text: "No hay cursos disponibles" },
  ] as const)("empty list: search «$search», tab $tab, author $author", ({ search, tab, author, text }) => {
    expect(emptyCoursesText(search, tab, author).text).toBe(text);
  });

  it("only authors get the hint to create a first course", () => {
    expect(emptyCoursesText("", "all", true)).toMatchObject({ hint: "Crea tu primer curso para comenzar" });
    expect(emptyCoursesText("", "all", false)).toMatchObject({ hint: null });
  });

  it("finds a course by its exact slug only", () => {
    expect(findBySlug(COURSES, "romanos")?.id).toBe("3");
    expect(findBySlug(COURSES, "Romanos")).toBeNull();
    expect(findBySlug(COURSES, "roman")).toBeNull();
  });

  it.each([
    ["admin", true],
    ["manager", true],
    ["contributor", true],
    ["member", false],
    ["viewer", false],
    ["owner", false],
    [undefined, false],
  ] as const)("role %s is an author: %s", (role, author) => {
    expect(isCourseAuthor(role)).toBe(author);
  });
});
