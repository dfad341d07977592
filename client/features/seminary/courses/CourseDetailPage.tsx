import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { failureText } from "../../../lib/api/errors";
import { Alert, Badge, Button, buttonClassName, Card, CardBody, SideColumn } from "../../../ui";
import { useOrganization } from "../../organizations";
import { type CoursePageData, coursePageQuery, useEnroll } from "./api";
import { isCourseAuthor } from "./course-list";
import { LessonLink } from "./LessonLink";
import type { Course } from "./types";

function PageError({ text }: { text: string }) {
  return (
    <div className="mx-auto flex max-w-xl justify-center py-12">
      <Alert variant="error">{text}</Alert>
    </div>
  );
}

function CourseContents({ orgId, course }: { orgId: string; course: Course }) {
  return (
    <nav aria-label="Lecciones del curso" className="flex flex-col gap-4">
      {course.modules.map((module) => (
        <div key={module.id} className="flex flex-col gap-1">
          <h3 className="px-2 text-sm font-semibold text-stone-900">{module.title}</h3>
          <ul className="flex flex-col">
            {module.lessons.map((lesson) => (
              <li key={lesson.id}>
                <LessonLink orgId={orgId} slug={course.slug} lesson={lesson} compact />
              </li>
            ))}
          </ul>
        </div>
      ))}
    </nav>
  );
}

function ModuleCards({ orgId, course }: { orgId: string; course: Course }) {
  if (course.modules.length === 0)
    return (
      <Card>
        <CardBody className="py-10 text-center text-stone-600">Este curso aun no tiene contenido</CardBody>
      </Card>
    );
  return (
    <div className="flex flex-col gap-4">
      {course.modules.map((module) => (
        <Card key={module.id} role="region" aria-label={module.title}>
          <CardBody className="flex flex-col gap-3">
            <div>
              <h2 className="text-lg font-semibold text-stone-900">{module.title}</h2>
              {module.description && <p className="text-sm text-stone-600">{module.description}</p>}
            </div>
            <ul className="flex flex-col">
              {module.lessons.map((lesson) => (
                <li key={lesson.id}>
                  <LessonLink orgId={orgId} slug={course.slug} lesson={lesson} />
                </li>
              ))}
            </ul>
          </CardBody>
        </Card>
      ))}
    </div>
  );
}

function CourseView({ orgId, slug, page }: { orgId: string; slug: string; page: CoursePageData }) {
  const { currentOrg } = useOrganization();
  const author = isCourseAuthor(currentOrg?.role);
  const enroll = useEnroll(orgId, slug);
  const { course, enrolled } = page;

  if (enroll.isError) return <PageError text={failureText(enroll.error, "Error al matricularse")} />;

  return (
    <>
      <SideColumn title="Contenido del curso">
        <CourseContents orgId={orgId} course={course} />
      </SideColumn>
      <div className="mx-auto flex max-w-4xl flex-col gap-6">
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div className="flex flex-col gap-1">
            <h1 className="text-2xl font-semibold text-stone-900">{course.title}</h1>
            <p className="text-stone-600">{`Instructor: ${course.instructor.firstName} ${course.instructor.lastName}`}</p>
          </div>
          <div className="flex items-center gap-2">
            {author && (
              <Link
                to="/organizations/$orgId/seminary/$courseSlug/edit"
                params={{ orgId, courseSlug: slug }}
                className={buttonClassName("secondary")}
              >
                Editar
              </Link>
            )}
            {enrolled ? (
              <Badge tone="green">Matriculado</Badge>
            ) : (
              course.status === "published" && (
                <Button loading={enroll.isPending} onClick={() => enroll.mutate(course.id)}>
                  Matricularme
                </Button>
              )
            )}
          </div>
        </div>
        {course.description && <p className="text-stone-700">{course.description}</p>}
        <ModuleCards orgId={orgId} course={course} />
      </div>
    </>
  );
}

/** A course: its modules and lessons, and enrolment. Read afresh on every opening. */
export function CourseDetailPage({ orgId, slug }: { orgId: string; slug: string }) {
  const api = useApiClient();
  const page = useQuery(coursePageQuery(api, orgId, slug));
  if (page.isPending)
    return (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando curso...
      </p>
    );
  if (page.isError) return <PageError text="Error al cargar el curso" />;
  if (page.data === null) return <PageError text="Curso no encontrado" />;
  return <CourseView orgId={orgId} slug={slug} page={page.data} />;
}
