import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { type KeyboardEvent, useId, useRef, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { buttonClassName, Card, CardBody, Icon, Input } from "../../../ui";
import { useOrganization } from "../../organizations";
import { type CourseList, coursesQuery } from "./api";
import { CourseCard } from "./CourseCard";
import { type CourseTab, emptyCoursesText, filterCourses, isCourseAuthor } from "./course-list";

const TABS: readonly CourseTab[] = ["all", "mine"];

function tabLabel(tab: CourseTab, author: boolean): string {
  if (tab === "mine") return "Mis cursos";
  return author ? "Todos los cursos" : "Todos";
}

function listOf(tab: CourseTab, author: boolean): CourseList {
  if (tab === "all") return "all";
  return author ? "mine" : "enrolled";
}

function EmptyCourses({ search, tab, author }: { search: string; tab: CourseTab; author: boolean }) {
  const empty = emptyCoursesText(search, tab, author);
  if (empty.kind === "search") return <p className="py-8 text-center text-stone-500">{empty.text}</p>;
  return (
    <Card>
      <CardBody className="flex flex-col items-center gap-2 py-10 text-center">
        {empty.kind === "none" && <Icon name="book" size={40} className="text-stone-400" />}
        <p className="font-medium text-stone-700">{empty.text}</p>
        {empty.kind === "none" && empty.hint && <p className="text-sm text-stone-500">{empty.hint}</p>}
      </CardBody>
    </Card>
  );
}

/** The organization's courses: every course, or the user's own, searchable by title. */
export function CoursesPage({ orgId }: { orgId: string }) {
  const api = useApiClient();
  const { currentOrg } = useOrganization();
  const author = isCourseAuthor(currentOrg?.role);
  const [tab, setTab] = useState<CourseTab>("all");
  const [search, setSearch] = useState("");
  const courses = useQuery(coursesQuery(api, orgId, listOf(tab, author)));
  const tabsId = useId();
  const tabRefs = useRef<Partial<Record<CourseTab, HTMLButtonElement | null>>>({});

  // Arrow keys move between the tabs, selecting as they go.
  const onTabKey = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
    event.preventDefault();
    const next = TABS[(TABS.indexOf(tab) + 1) % TABS.length] ?? "all";
    setTab(next);
    tabRefs.current[next]?.focus();
  };

  // A list that failed to load shows as an empty one.
  const shown = filterCourses(courses.data ?? [], search);

  return (
    <div className="mx-auto flex max-w-6xl flex-col gap-6">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-stone-900">Cursos</h1>
        {author && (
          <Link to="/organizations/$orgId/seminary/new" params={{ orgId }} className={buttonClassName()}>
            Crear curso
          </Link>
        )}
      </div>

      <div className="flex flex-col gap-4 sm:flex-row sm:items-end sm:justify-between">
        <div
          role="tablist"
          aria-label="Listas de cursos"
          className="flex gap-1 rounded-full bg-stone-100 p-1"
        >
          {TABS.map((t) => (
            <button
              key={t}
              ref={(element) => {
                tabRefs.current[t] = element;
              }}
              type="button"
              role="tab"
              id={`${tabsId}-${t}`}
              aria-selected={tab === t}
              aria-controls={`${tabsId}-panel`}
              tabIndex={tab === t ? 0 : -1}
              onClick={() => setTab(t)}
              onKeyDown={onTabKey}
              className={`rounded-full px-4 py-1.5 text-sm font-medium focus-visible:outline-2 focus-visible:outline-amber-600 ${
                tab === t ? "bg-white text-stone-900 shadow-sm" : "text-stone-600 hover:text-stone-900"
              }`}
            >
              {tabLabel(t, author)}
            </button>
          ))}
        </div>
        <div className="sm:w-72">
          <Input
            label="Buscar"
            type="search"
            placeholder="Buscar cursos..."
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
        </div>
      </div>

      <div role="tabpanel" id={`${tabsId}-panel`} aria-labelledby={`${tabsId}-${tab}`}>
        {courses.isPending ? (
          <p role="status" className="py-8 text-center text-stone-500">
            Cargando cursos...
          </p>
        ) : shown.length === 0 ? (
          <EmptyCourses search={search} tab={tab} author={author} />
        ) : (
          <ul aria-label="Cursos" className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3">
            {shown.map((course) => (
              <li key={course.id}>
                <CourseCard orgId={orgId} course={course} />
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
