import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { loadAfreshOnEveryOpening, noRetry } from "../../../lib/api/read-policies";
import { organizationPath } from "../../organizations";
import { fetchCourse, findCourseBySlug } from "../courses/api";
import type { Lesson } from "../courses/types";
import { seminaryKeys } from "../keys";
import { fetchLessonQuizzes } from "../quizzes/api";
import type { ProgressReport, WatchedInterval } from "./watched";

export const lessonKeys = {
  page: (orgId: string, slug: string, lessonId: string) =>
    [...seminaryKeys.organization(orgId), "lesson-page", slug, lessonId] as const,
  videoAddress: (orgId: string, courseId: string, lessonId: string) =>
    [...seminaryKeys.organization(orgId), "lesson-video", courseId, lessonId] as const,
};

const intervalSchema = z.tuple([z.number(), z.number()]);
const progressSchema = z.object({
  lastPosition: z.number(),
  watchedIntervals: z.array(intervalSchema),
  watchedSeconds: z.number(),
  status: z.string(),
});
export type LessonProgress = z.infer<typeof progressSchema>;

/** What the page uses when the progress cannot be read: nothing watched, not completed. */
export const DEFAULT_PROGRESS: LessonProgress = {
  lastPosition: 0,
  watchedIntervals: [],
  watchedSeconds: 0,
  status: "not_started",
};

const progressAnswer = z.object({ data: progressSchema });
const videoAddressAnswer = z.object({ data: z.object({ url: z.string() }) });

const progressPath = (orgId: string, lessonId: string) =>
  `${organizationPath(orgId)}/lessons/${encodeURIComponent(lessonId)}/progress`;

export type LessonPageData =
  | { kind: "course-missing" }
  | { kind: "lesson-missing" }
  | { kind: "lesson"; courseId: string; lesson: Lesson; progress: LessonProgress; quizId: string | null };

/**
 * Everything the lesson page shows but the stored video's address: the course found by its
 * slug, the lesson in it, the learner's progress (the defaults when it cannot be read) and, for a
 * quiz lesson, its quiz (none when the list is empty or cannot be read).
 */
export function lessonPageQuery(api: ApiClient, orgId: string, slug: string, lessonId: string) {
  return queryOptions({
    queryKey: lessonKeys.page(orgId, slug, lessonId),
    queryFn: async (): Promise<LessonPageData> => {
      const summary = await findCourseBySlug(api, orgId, slug);
      if (summary === null) return { kind: "course-missing" };
      const course = await fetchCourse(api, orgId, summary.id);
      const lesson = course.modules
        .flatMap((module) => module.lessons)
        .find((found) => found.id === lessonId);
      if (!lesson) return { kind: "lesson-missing" };
      const [progress, quizId] = await Promise.all([
        api.get(progressPath(orgId, lessonId)).then(
          (answer) => parseAnswer(progressAnswer, answer).data,
          () => DEFAULT_PROGRESS,
        ),
        lesson.type === "quiz"
          ? fetchLessonQuizzes(api, orgId, lessonId).then(
              (quizzes) => quizzes[0]?.id ?? null,
              () => null,
            )
          : Promise.resolve(null),
      ]);
      return { kind: "lesson", courseId: course.id, lesson, progress, quizId };
    },
    ...loadAfreshOnEveryOpening,
    // Reading the progress completes a text or linked-video lesson: a read with an effect, read once.
    ...noRetry,
  });
}

/** The playable address of a lesson's uploaded video, signed for this visit. */
export function lessonVideoAddressQuery(api: ApiClient, orgId: string, courseId: string, lessonId: string) {
  return queryOptions({
    queryKey: lessonKeys.videoAddress(orgId, courseId, lessonId),
    queryFn: async () =>
      parseAnswer(
        videoAddressAnswer,
        await api.get(
          `${organizationPath(orgId)}/courses/${encodeURIComponent(courseId)}/lessons/${encodeURIComponent(lessonId)}/video-url`,
        ),
      ).data.url,
    ...loadAfreshOnEveryOpening,
  });
}

/**
 * Sends one progress report. A report that fails is dropped, never retried or queued: the next
 * one repeats every stretch anyway. `keepAlive` lets the last report of a closing page reach the
 * network.
 */
export function sendProgressReport(
  api: ApiClient,
  orgId: string,
  lessonId: string,
  report: ProgressReport,
  keepAlive = false,
): void {
  api.post(progressPath(orgId, lessonId), report, { keepAlive }).catch(() => undefined);
}

export type { WatchedInterval };
