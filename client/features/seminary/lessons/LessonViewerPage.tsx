import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Alert, buttonClassName, Card, CardBody, Icon } from "../../../ui";
import { isFeatureOn, useOrganization } from "../../organizations";
import { ChatWidget } from "../assistant/ChatWidget";
import type { Lesson } from "../courses/types";
import { type LessonPageData, type LessonProgress, lessonPageQuery, lessonVideoAddressQuery } from "./api";
import { LessonContent } from "./LessonContent";
import { VideoPlayer } from "./VideoPlayer";
import { videoArea, youTubeId } from "./video-source";

interface PageProps {
  orgId: string;
  slug: string;
  lessonId: string;
}

function BackToCourse({ orgId, slug }: { orgId: string; slug: string }) {
  return (
    <Link
      to="/organizations/$orgId/seminary/$courseSlug"
      params={{ orgId, courseSlug: slug }}
      className="self-start text-sm font-medium text-amber-800 hover:underline"
    >
      Volver al curso
    </Link>
  );
}

function Notice({ children }: { children: React.ReactNode }) {
  return <div className="rounded-lg border border-stone-200 bg-stone-50 p-4 text-stone-700">{children}</div>;
}

interface VideoAreaProps {
  orgId: string;
  courseId: string;
  lesson: Lesson;
  progress: LessonProgress;
}

function LessonVideo({ orgId, courseId, lesson, progress }: VideoAreaProps) {
  const api = useApiClient();
  const stored = lesson.videoProvider === "spaces" && youTubeId(lesson.videoUrl) === null;
  const address = useQuery({ ...lessonVideoAddressQuery(api, orgId, courseId, lesson.id), enabled: stored });
  const area = videoArea(lesson, address.data ?? null);
  if (area.kind === "youtube")
    return (
      <iframe
        src={area.embedUrl}
        title={lesson.title}
        className="aspect-video w-full rounded-lg"
        allow="accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture"
        allowFullScreen
      />
    );
  if (area.kind === "unavailable") return <Notice>El video de esta leccion aun no esta disponible</Notice>;
  return (
    <VideoPlayer
      source={area.source}
      orgId={orgId}
      lessonId={lesson.id}
      resumeAt={progress.lastPosition}
      initialIntervals={progress.watchedIntervals}
      duration={lesson.videoDuration ?? 0}
    />
  );
}

function AssistantCorner({ orgId, lessonId }: { orgId: string; lessonId: string }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="fixed right-6 bottom-6 z-40">
      {open ? (
        <ChatWidget orgId={orgId} lessonId={lessonId} onClose={() => setOpen(false)} />
      ) : (
        <button
          type="button"
          aria-label="Preguntar a la IA"
          onClick={() => setOpen(true)}
          className="flex h-14 w-14 items-center justify-center rounded-full bg-amber-600 text-white shadow-lg hover:bg-amber-700 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-amber-700"
        >
          <Icon name="chat" size={24} />
        </button>
      )}
    </div>
  );
}

function LessonView({
  orgId,
  slug,
  page,
}: PageProps & { page: Extract<LessonPageData, { kind: "lesson" }> }) {
  const { currentOrg } = useOrganization();
  const { lesson, progress, quizId, courseId } = page;
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-6">
      <BackToCourse orgId={orgId} slug={slug} />
      <h1 className="text-2xl font-semibold text-stone-900">{lesson.title}</h1>
      {lesson.type === "video" && (
        <LessonVideo orgId={orgId} courseId={courseId} lesson={lesson} progress={progress} />
      )}
      {lesson.description && <p className="text-stone-700">{lesson.description}</p>}
      {lesson.content && (
        <Card>
          <CardBody>
            <LessonContent markdown={lesson.content} />
          </CardBody>
        </Card>
      )}
      {lesson.type === "quiz" &&
        (quizId ? (
          <div className="flex flex-wrap items-center justify-between gap-4 rounded-lg border border-amber-200 bg-amber-50 p-4">
            <p className="text-stone-800">Esta leccion incluye un quiz de evaluacion</p>
            <Link
              to="/organizations/$orgId/seminary/$courseSlug/quizzes/$quizId"
              params={{ orgId, courseSlug: slug, quizId }}
              className={buttonClassName("primary")}
            >
              Tomar quiz
            </Link>
          </div>
        ) : (
          <Notice>El quiz de esta leccion aun no esta disponible</Notice>
        ))}
      {progress.status === "completed" && (
        <div className="rounded-lg border border-emerald-200 bg-emerald-50 p-4 font-medium text-emerald-800">
          Leccion completada
        </div>
      )}
      {isFeatureOn(currentOrg, "aiAssistant") && <AssistantCorner orgId={orgId} lessonId={lesson.id} />}
    </div>
  );
}

function LessonError({ orgId, slug, text }: { orgId: string; slug: string; text: string }) {
  return (
    <div className="mx-auto flex max-w-xl flex-col gap-4 py-12">
      <Alert variant="error">{text}</Alert>
      <BackToCourse orgId={orgId} slug={slug} />
    </div>
  );
}

/** One lesson of a course: its video, text and quiz, and the assistant. Read afresh on every opening. */
export function LessonViewerPage({ orgId, slug, lessonId }: PageProps) {
  const api = useApiClient();
  const page = useQuery(lessonPageQuery(api, orgId, slug, lessonId));
  if (page.isPending)
    return (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando leccion...
      </p>
    );
  if (page.isError) return <LessonError orgId={orgId} slug={slug} text="Error al cargar la leccion" />;
  if (page.data.kind === "course-missing")
    return <LessonError orgId={orgId} slug={slug} text="Curso no encontrado" />;
  if (page.data.kind === "lesson-missing")
    return <LessonError orgId={orgId} slug={slug} text="Leccion no encontrada" />;
  return <LessonView orgId={orgId} slug={slug} lessonId={lessonId} page={page.data} />;
}
