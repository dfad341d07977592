import { queryOptions, useQuery } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import { useRef, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { failureText } from "../../../lib/api/errors";
import { loadAfreshOnEveryOpening } from "../../../lib/api/read-policies";
import { StorageUploadError, uploadToStorage } from "../../../lib/api/storage-upload";
import { Alert, Button, buttonClassName, Card, CardBody, Input, Select, TextArea } from "../../../ui";
import { slugFromName } from "../../organizations";
import { fetchCourse, findCourseBySlug } from "../courses/api";
import { STATUS_CHOICES } from "../courses/status";
import { seminaryKeys } from "../keys";
import { editorCalls, generateQuiz, videoUploadTarget } from "./api";
import {
  type CourseDraft,
  draftOf,
  EMPTY_COURSE,
  type LessonDraft,
  type ModuleDraft,
  newLesson,
  newModule,
  removeLesson,
  removeModule,
} from "./drafts";
import { LessonEditor } from "./LessonEditor";
import { saveCourse } from "./save-run";

function editorCourseQuery(api: ReturnType<typeof useApiClient>, orgId: string, slug: string) {
  return queryOptions({
    queryKey: [...seminaryKeys.organization(orgId), "course-editor", slug] as const,
    queryFn: async () => {
      const summary = await findCourseBySlug(api, orgId, slug);
      return summary === null ? null : fetchCourse(api, orgId, summary.id);
    },
    ...loadAfreshOnEveryOpening,
  });
}

const mapLessons = (draft: CourseDraft, change: (lesson: LessonDraft) => LessonDraft): CourseDraft => ({
  ...draft,
  modules: draft.modules.map((module) => ({ ...module, lessons: module.lessons.map(change) })),
});

interface FormProps {
  orgId: string;
  creating: boolean;
  initial: CourseDraft;
  loadError: string | null;
}

function CourseForm({ orgId, creating, initial, loadError }: FormProps) {
  const api = useApiClient();
  const navigate = useNavigate();
  const [draft, setDraft] = useState(initial);
  const [error, setError] = useState<string | null>(loadError);
  const [saving, setSaving] = useState(false);
  const [uploads, setUploads] = useState<Record<string, number>>({});
  const [uploaded, setUploaded] = useState<ReadonlySet<string>>(new Set());
  const [generating, setGenerating] = useState<string | null>(null);
  const running = useRef(false);

  const update = (change: (draft: CourseDraft) => CourseDraft) => setDraft(change);
  const setModule = (index: number, module: ModuleDraft) =>
    update((d) => ({ ...d, modules: d.modules.map((m, at) => (at === index ? module : m)) }));
  const setLesson = (key: string, change: (lesson: LessonDraft) => LessonDraft) =>
    update((d) => mapLessons(d, (lesson) => (lesson.key === key ? change(lesson) : lesson)));

  const save = async () => {
    if (running.current) return;
    running.current = true;
    setError(null);
    setSaving(true);
    let slug = draft.slug;
    try {
      await saveCourse(editorCalls(api, orgId), draft, {
        courseCreated: (id, serverSlug) => {
          slug = serverSlug;
          update((d) => ({ ...d, id, slug: serverSlug }));
        },
        moduleSaved: (key, id) =>
          update((d) => ({ ...d, modules: d.modules.map((m) => (m.key === key ? { ...m, id } : m)) })),
        lessonSaved: (key, id) => setLesson(key, (lesson) => ({ ...lesson, id })),
        lessonDeleted: (id) =>
          update((d) => ({ ...d, removedLessonIds: d.removedLessonIds.filter((x) => x !== id) })),
        moduleDeleted: (id) =>
          update((d) => ({ ...d, removedModuleIds: d.removedModuleIds.filter((x) => x !== id) })),
      });
      await navigate({
        to: "/organizations/$orgId/seminary/$courseSlug",
        params: { orgId, courseSlug: slug },
      });
    } catch (failure) {
      setError(failureText(failure, "Error al guardar el curso"));
    } finally {
      running.current = false;
      setSaving(false);
    }
  };

  const upload = async (lesson: LessonDraft, file: File) => {
    if (!draft.id || !lesson.id) return;
    const key = lesson.key;
    const progress = (percent: number) => setUploads((all) => ({ ...all, [key]: percent }));
    progress(0);
    setError(null);
    try {
      const target = await videoUploadTarget(api, orgId, draft.id, lesson.id, file.name).catch(
        (failure: unknown) => {
          throw new Error(failureText(failure, "Error al subir el video"));
        },
      );
      await uploadToStorage(target, file, { onProgress: progress });
      setLesson(key, (l) => ({ ...l, videoProvider: "spaces" }));
      setUploaded((keys) => new Set(keys).add(key));
    } catch (failure) {
      if (failure instanceof StorageUploadError)
        setError(
          failure.status === 0 ? "Error de red al subir el video" : `Error al subir: ${failure.status}`,
        );
      else setError((failure as Error).message);
    } finally {
      setUploads(({ [key]: _, ...rest }) => rest);
    }
  };

  const generate = async (lesson: LessonDraft) => {
    if (!lesson.id) return;
    setGenerating(lesson.key);
    setError(null);
    try {
      const quizId = await generateQuiz(api, orgId, lesson.id);
      setLesson(lesson.key, (l) => ({ ...l, quizId }));
    } catch (failure) {
      setError(failureText(failure, "Error al generar el quiz con IA"));
    } finally {
      setGenerating(null);
    }
  };

  const frozenSlug = !creating || draft.id !== undefined;
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-6">
      <h1 className="text-2xl font-semibold text-stone-900">{creating ? "Nuevo curso" : "Editar curso"}</h1>
      {error && <Alert variant="error">{error}</Alert>}
      <Card>
        <CardBody className="flex flex-col gap-4">
          <h2 className="text-lg font-semibold text-stone-900">Informacion del curso</h2>
          <Input
            label="Titulo"
            placeholder="Introduccion a la teologia"
            value={draft.title}
            onChange={(event) => {
              const title = event.target.value;
              update((d) => ({ ...d, title, slug: frozenSlug ? d.slug : slugFromName(title) }));
            }}
          />
          <Input
            label="Slug (URL)"
            placeholder="introduccion-teologia"
            value={draft.slug}
            disabled={frozenSlug}
            onChange={(event) => update((d) => ({ ...d, slug: event.target.value }))}
          />
          <TextArea
            label="Descripcion"
            rows={3}
            placeholder="Descripcion del curso"
            value={draft.description}
            onChange={(event) => update((d) => ({ ...d, description: event.target.value }))}
          />
          <Select
            label="Estado"
            options={STATUS_CHOICES}
            value={draft.status}
            onChange={(event) => update((d) => ({ ...d, status: event.target.value }))}
          />
        </CardBody>
      </Card>
      <div className="flex items-center justify-between">
        <h2 className="text-lg font-semibold text-stone-900">Modulos</h2>
        <Button
          type="button"
          variant="secondary"
          onClick={() => update((d) => ({ ...d, modules: [...d.modules, newModule()] }))}
        >
          Agregar modulo
        </Button>
      </div>
      {draft.modules.map((module, moduleIndex) => (
        <Card key={module.key} role="group" aria-label={`Modulo ${moduleIndex + 1}`}>
          <CardBody className="flex flex-col gap-4">
            <div className="flex items-center justify-between">
              <h3 className="font-semibold text-stone-900">{`Modulo ${moduleIndex + 1}`}</h3>
              <Button
                type="button"
                variant="ghost"
                onClick={() => update((d) => removeModule(d, moduleIndex))}
              >
                Eliminar
              </Button>
            </div>
            <Input
              label="Titulo del modulo"
              value={module.title}
              onChange={(event) => setModule(moduleIndex, { ...module, title: event.target.value })}
            />
            <TextArea
              label="Descripcion"
              rows={2}
              value={module.description}
              onChange={(event) => setModule(moduleIndex, { ...module, description: event.target.value })}
            />
            <div className="flex items-center justify-between">
              <h4 className="text-sm font-semibold text-stone-800">Lecciones</h4>
              <Button
                type="button"
                variant="secondary"
                size="sm"
                onClick={() =>
                  setModule(moduleIndex, { ...module, lessons: [...module.lessons, newLesson()] })
                }
              >
                Agregar leccion
              </Button>
            </div>
            {module.lessons.map((lesson, lessonIndex) => (
              <LessonEditor
                key={lesson.key}
                orgId={orgId}
                slug={draft.slug}
                number={lessonIndex + 1}
                lesson={lesson}
                onChange={(changed) => setLesson(lesson.key, () => changed)}
                onRemove={() => update((d) => removeLesson(d, moduleIndex, lessonIndex))}
                uploadPercent={uploads[lesson.key] ?? null}
                uploadedNow={uploaded.has(lesson.key)}
                onUpload={(file) => void upload(lesson, file)}
                generating={generating === lesson.key}
                onGenerateQuiz={() => void generate(lesson)}
              />
            ))}
          </CardBody>
        </Card>
      ))}
      <div className="flex justify-end gap-3">
        <Link to="/organizations/$orgId/seminary" params={{ orgId }} className={buttonClassName("secondary")}>
          Cancelar
        </Link>
        <Button type="button" loading={saving} onClick={() => void save()}>
          {creating ? "Crear curso" : "Guardar cambios"}
        </Button>
      </div>
    </div>
  );
}

/** Creating a course (no slug) or editing the course at `slug`, with its modules and lessons. */
export function CourseEditorPage({ orgId, slug }: { orgId: string; slug?: string }) {
  const api = useApiClient();
  const course = useQuery({ ...editorCourseQuery(api, orgId, slug ?? ""), enabled: slug !== undefined });
  if (slug === undefined)
    return <CourseForm orgId={orgId} creating initial={EMPTY_COURSE} loadError={null} />;
  if (course.isPending)
    return (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando...
      </p>
    );
  if (course.isError || course.data === null)
    return (
      <CourseForm
        orgId={orgId}
        creating={false}
        initial={EMPTY_COURSE}
        loadError={course.isError ? "Error al cargar el curso" : "Curso no encontrado"}
      />
    );
  return <CourseForm orgId={orgId} creating={false} initial={draftOf(course.data)} loadError={null} />;
}
