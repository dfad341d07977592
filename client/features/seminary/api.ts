import { type QueryClient, queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { parseAnswer } from "../../lib/api/parse";
import { organizationPath } from "../organizations";
import { findBySlug } from "./course-list";
import {
  type AiConversation,
  aiConversationSchema,
  aiConversationSummarySchema,
  aiUsageSchema,
  attemptResultSchema,
  type Course,
  type CourseSummary,
  courseSchema,
  courseSummarySchema,
  quizResultsSchema,
  quizSchema,
  type SendResult,
  sendResultSchema,
} from "./types";

const segment = encodeURIComponent;

/** Which course list: every course, the ones the user is enrolled in, or the ones the user teaches. */
export type CourseList = "all" | "enrolled" | "mine";

const LIST_QUERY: Record<CourseList, string> = {
  all: "",
  enrolled: "?enrolled=true",
  mine: "?instructor=me",
};

/**
 * The seminary's screens hold their data only while shown and read it again on every opening:
 * read once per showing, dropped from the cache as soon as nothing shows it.
 */
const WHILE_SHOWN = { staleTime: Number.POSITIVE_INFINITY, gcTime: 0 } as const;

export const seminaryKeys = {
  all: ["seminary"] as const,
  organization: (orgId: string) => [...seminaryKeys.all, orgId] as const,
  courseLists: (orgId: string) => [...seminaryKeys.organization(orgId), "course-lists"] as const,
  courseList: (orgId: string, list: CourseList) => [...seminaryKeys.courseLists(orgId), list] as const,
  course: (orgId: string, courseId: string) =>
    [...seminaryKeys.organization(orgId), "course", courseId] as const,
  coursePage: (orgId: string, slug: string) =>
    [...seminaryKeys.organization(orgId), "course-page", slug] as const,
  quiz: (orgId: string, quizId: string) => [...seminaryKeys.organization(orgId), "quiz", quizId] as const,
  quizResults: (orgId: string, quizId: string) => [...seminaryKeys.quiz(orgId, quizId), "results"] as const,
  lessonQuizzes: (orgId: string, lessonId: string) =>
    [...seminaryKeys.organization(orgId), "lesson-quizzes", lessonId] as const,
  conversationList: (orgId: string) => [...seminaryKeys.organization(orgId), "ai-conversations"] as const,
  conversation: (orgId: string, conversationId: string) =>
    [...seminaryKeys.organization(orgId), "ai-conversation", conversationId] as const,
  usage: (orgId: string) => [...seminaryKeys.organization(orgId), "ai-usage"] as const,
};

const coursesPath = (orgId: string) => `${organizationPath(orgId)}/courses`;
const coursePath = (orgId: string, courseId: string) => `${coursesPath(orgId)}/${segment(courseId)}`;
const quizPath = (orgId: string, quizId: string) => `${organizationPath(orgId)}/quizzes/${segment(quizId)}`;
const conversationsPath = (orgId: string) => `${organizationPath(orgId)}/ai/conversations`;
const conversationPath = (orgId: string, id: string) => `${conversationsPath(orgId)}/${segment(id)}`;

const coursesAnswer = z.object({ data: z.array(courseSummarySchema) });
const courseAnswer = z.object({ data: courseSchema });
// An Enrollment's content is the server's business: present means enrolled.
const enrollmentAnswer = z.object({ data: z.unknown() });
const quizAnswer = z.object({ data: quizSchema });
const lessonQuizzesAnswer = z.object({
  data: z.array(quizSchema.pick({ id: true, title: true, status: true })),
});
const attemptAnswer = z.object({ data: attemptResultSchema });
const resultsAnswer = z.object({ data: quizResultsSchema.nullish() });
const conversationsAnswer = z.object({ data: z.array(aiConversationSummarySchema) });
const conversationAnswer = z.object({ data: aiConversationSchema });
const sendAnswer = z.object({ data: sendResultSchema });
const usageAnswer = z.object({ data: aiUsageSchema.nullish() });

// ---- Courses ----

async function fetchCourses(api: ApiClient, orgId: string, list: CourseList): Promise<CourseSummary[]> {
  return parseAnswer(coursesAnswer, await api.get(`${coursesPath(orgId)}${LIST_QUERY[list]}`)).data;
}

async function fetchCourse(api: ApiClient, orgId: string, courseId: string): Promise<Course> {
  return parseAnswer(courseAnswer, await api.get(coursePath(orgId, courseId))).data;
}

/** One of the organization's course lists; the enrolled one carries each course's progress. */
export function coursesQuery(api: ApiClient, orgId: string, list: CourseList) {
  return queryOptions({
    queryKey: seminaryKeys.courseList(orgId, list),
    queryFn: () => fetchCourses(api, orgId, list),
    ...WHILE_SHOWN,
  });
}

export function courseQuery(api: ApiClient, orgId: string, courseId: string) {
  return queryOptions({
    queryKey: seminaryKeys.course(orgId, courseId),
    queryFn: () => fetchCourse(api, orgId, courseId),
    ...WHILE_SHOWN,
  });
}

/**
 * The course whose slug is exactly `slug`, or null when the organization has none. The server is
 * never asked for a course by its slug: the full list is read and searched.
 */
export async function findCourseBySlug(
  api: ApiClient,
  orgId: string,
  slug: string,
): Promise<CourseSummary | null> {
  return findBySlug(await fetchCourses(api, orgId, "all"), slug);
}

/** What the course page shows: the course and whether the user is enrolled; null for an unknown slug. */
export interface CoursePageData {
  course: Course;
  enrolled: boolean;
}

export function coursePageQuery(api: ApiClient, orgId: string, slug: string) {
  return queryOptions({
    queryKey: seminaryKeys.coursePage(orgId, slug),
    queryFn: async (): Promise<CoursePageData | null> => {
      const summary = await findCourseBySlug(api, orgId, slug);
      if (summary === null) return null;
      const [course, enrolled] = await Promise.all([
        fetchCourse(api, orgId, summary.id),
        // A failed check counts as not enrolled.
        api.get(`${coursePath(orgId, summary.id)}/enrollment`).then(
          (answer) => parseAnswer(enrollmentAnswer, answer).data != null,
          () => false,
        ),
      ]);
      return { course, enrolled };
    },
    ...WHILE_SHOWN,
  });
}

/** Enrols the user in the course shown at `slug`; the page shows the badge, nothing is read again. */
export function useEnroll(orgId: string, slug: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (courseId: string) => {
      parseAnswer(enrollmentAnswer, await api.post(`${coursePath(orgId, courseId)}/enroll`));
    },
    onSuccess: async () => {
      queryClient.setQueryData<CoursePageData | null>(seminaryKeys.coursePage(orgId, slug), (page) =>
        page ? { ...page, enrolled: true } : page,
      );
      await queryClient.invalidateQueries({ queryKey: seminaryKeys.courseLists(orgId) });
    },
  });
}

// ---- Quizzes ----

export function quizQuery(api: ApiClient, orgId: string, quizId: string) {
  return queryOptions({
    queryKey: seminaryKeys.quiz(orgId, quizId),
    queryFn: async () => parseAnswer(quizAnswer, await api.get(quizPath(orgId, quizId))).data,
    // Each read of a timed quiz starts a new attempt window on the server: never read it again
    // behind the learner's back.
    ...WHILE_SHOWN,
    retry: false,
    refetchOnReconnect: false,
  });
}

/** The quizzes of a lesson; the first is the lesson's quiz. */
export function lessonQuizzesQuery(api: ApiClient, orgId: string, lessonId: string) {
  return queryOptions({
    queryKey: seminaryKeys.lessonQuizzes(orgId, lessonId),
    queryFn: async () =>
      parseAnswer(
        lessonQuizzesAnswer,
        await api.get(`${organizationPath(orgId)}/quizzes?lessonId=${segment(lessonId)}`),
      ).data,
    ...WHILE_SHOWN,
  });
}

export function quizResultsQuery(api: ApiClient, orgId: string, quizId: string) {
  return queryOptions({
    queryKey: seminaryKeys.quizResults(orgId, quizId),
    queryFn: async () =>
      parseAnswer(resultsAnswer, await api.get(`${quizPath(orgId, quizId)}/results`)).data ?? null,
    ...WHILE_SHOWN,
  });
}

export interface AttemptAnswer {
  questionId: string;
  answer: string;
}

export function useSubmitAttempt(orgId: string, quizId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (answers: AttemptAnswer[]) =>
      parseAnswer(attemptAnswer, await api.post(`${quizPath(orgId, quizId)}/attempts`, { answers })).data,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: seminaryKeys.quizResults(orgId, quizId) }),
  });
}

export interface QuizFields {
  title: string;
  description: string | null;
  status: string;
  passingScore: number;
}

export interface QuestionFields {
  question: string;
  options: string[];
  answer: string;
  explanation: string | null;
  points: number;
}

/**
 * The editor keeps what it sent, so a change marks the quiz as changed without reading it again
 * while the editor is open; whoever reads it next gets it fresh.
 */
function useQuizChange<Variables>(
  orgId: string,
  quizId: string,
  send: (api: ApiClient, variables: Variables) => Promise<unknown>,
) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (variables: Variables) => {
      await send(api, variables);
    },
    onSuccess: () =>
      queryClient.invalidateQueries({ queryKey: seminaryKeys.quiz(orgId, quizId), refetchType: "none" }),
  });
}

export function useSaveQuiz(orgId: string, quizId: string) {
  return useQuizChange(orgId, quizId, (api, fields: QuizFields) =>
    api.patch(quizPath(orgId, quizId), fields),
  );
}

export function usePublishQuiz(orgId: string, quizId: string) {
  return useQuizChange<void>(orgId, quizId, (api) =>
    api.patch(quizPath(orgId, quizId), { status: "published" }),
  );
}

export function useDeleteQuiz(orgId: string, quizId: string) {
  return useQuizChange<void>(orgId, quizId, (api) => api.delete(quizPath(orgId, quizId)));
}

export function useSaveQuestion(orgId: string, quizId: string) {
  return useQuizChange(orgId, quizId, (api, { id, fields }: { id: string; fields: QuestionFields }) =>
    api.patch(`${quizPath(orgId, quizId)}/questions/${segment(id)}`, fields),
  );
}

// ---- AI assistant ----

export function conversationsQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: seminaryKeys.conversationList(orgId),
    queryFn: async () => parseAnswer(conversationsAnswer, await api.get(conversationsPath(orgId))).data,
  });
}

export function conversationQuery(api: ApiClient, orgId: string, conversationId: string) {
  return queryOptions({
    queryKey: seminaryKeys.conversation(orgId, conversationId),
    queryFn: async () =>
      parseAnswer(conversationAnswer, await api.get(conversationPath(orgId, conversationId))).data,
  });
}

/** The organization's assistant quota, read once each time a badge is shown; null without data. */
export function usageQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: seminaryKeys.usage(orgId),
    queryFn: async () =>
      parseAnswer(usageAnswer, await api.get(`${organizationPath(orgId)}/ai/usage`)).data ?? null,
    ...WHILE_SHOWN,
    // Going from one assistant page to the other keeps the entry alive, and the seminary page does
    // not reread it after a question: each badge that appears reads again.
    refetchOnMount: "always",
  });
}

/**
 * Reads one conversation now, whatever the cache holds (opened from a list, the reading is a
 * step of the user's, with its own busy and error state).
 */
export function useReadConversation(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (conversationId: string): Promise<AiConversation> =>
      queryClient.fetchQuery({ ...conversationQuery(api, orgId, conversationId), staleTime: 0 }),
  });
}

/** Starts a conversation, tied to a lesson when one is given. */
export function useCreateConversation(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (lessonId?: string) =>
      parseAnswer(
        conversationAnswer,
        await api.post(conversationsPath(orgId), lessonId === undefined ? {} : { lessonId }),
      ).data,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: seminaryKeys.conversationList(orgId) }),
  });
}

export function useDeleteConversation(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (conversationId: string) => {
      await api.delete(conversationPath(orgId, conversationId));
    },
    onSuccess: async (_answer, conversationId) => {
      queryClient.removeQueries({ queryKey: seminaryKeys.conversation(orgId, conversationId) });
      await queryClient.invalidateQueries({ queryKey: seminaryKeys.conversationList(orgId) });
    },
  });
}

async function sendMessage(api: ApiClient, orgId: string, conversationId: string, message: string) {
  return parseAnswer(
    sendAnswer,
    await api.post(`${conversationPath(orgId, conversationId)}/messages`, { message }),
  ).data;
}

export interface AskedQuestion {
  conversationId: string;
  message: string;
}

/** Asks in a conversation; the list is read again since the title can change. */
export function useAsk(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ conversationId, message }: AskedQuestion): Promise<SendResult> =>
      sendMessage(api, orgId, conversationId, message),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: seminaryKeys.conversationList(orgId) }),
  });
}

/**
 * Asks, then reads the conversation, the list and the usage again. Settles once those reads have
 * settled, answering whether the conversation itself arrived.
 */
export function useAskAndReread(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async ({ conversationId, message }: AskedQuestion) => {
      await sendMessage(api, orgId, conversationId, message);
      return rereadAfterAnswer(queryClient, orgId, conversationId);
    },
  });
}

async function rereadAfterAnswer(queryClient: QueryClient, orgId: string, conversationId: string) {
  const asked = Date.now();
  await Promise.all([
    queryClient.invalidateQueries({ queryKey: seminaryKeys.conversation(orgId, conversationId) }),
    queryClient.invalidateQueries({ queryKey: seminaryKeys.conversationList(orgId) }),
    queryClient.invalidateQueries({ queryKey: seminaryKeys.usage(orgId) }),
  ]);
  const state = queryClient.getQueryState(seminaryKeys.conversation(orgId, conversationId));
  return { conversationArrived: state?.status === "success" && state.dataUpdatedAt >= asked };
}
