import { queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { loadAfreshOnEveryOpening, noRetry } from "../../../lib/api/read-policies";
import { organizationPath } from "../../organizations";
import { seminaryKeys } from "../keys";
import { attemptResultSchema, quizResultsSchema, quizSchema } from "./types";

export const quizKeys = {
  quiz: (orgId: string, quizId: string) => [...seminaryKeys.organization(orgId), "quiz", quizId] as const,
  quizResults: (orgId: string, quizId: string) => [...quizKeys.quiz(orgId, quizId), "results"] as const,
  lessonQuizzes: (orgId: string, lessonId: string) =>
    [...seminaryKeys.organization(orgId), "lesson-quizzes", lessonId] as const,
};

const quizPath = (orgId: string, quizId: string) =>
  `${organizationPath(orgId)}/quizzes/${encodeURIComponent(quizId)}`;

const quizAnswer = z.object({ data: quizSchema });
const lessonQuizzesAnswer = z.object({
  data: z.array(quizSchema.pick({ id: true, title: true, status: true })),
});
const attemptAnswer = z.object({ data: attemptResultSchema });
const resultsAnswer = z.object({ data: quizResultsSchema.nullish() });

export function quizQuery(api: ApiClient, orgId: string, quizId: string) {
  return queryOptions({
    queryKey: quizKeys.quiz(orgId, quizId),
    queryFn: async () => parseAnswer(quizAnswer, await api.get(quizPath(orgId, quizId))).data,
    // Each read of a timed quiz starts a new attempt window on the server: never read it again
    // behind the learner's back.
    ...loadAfreshOnEveryOpening,
    ...noRetry,
    refetchOnReconnect: false,
  });
}

/** The quizzes of a lesson; the first is the lesson's quiz. */
export async function fetchLessonQuizzes(api: ApiClient, orgId: string, lessonId: string) {
  return parseAnswer(
    lessonQuizzesAnswer,
    await api.get(`${organizationPath(orgId)}/quizzes?lessonId=${encodeURIComponent(lessonId)}`),
  ).data;
}

export function lessonQuizzesQuery(api: ApiClient, orgId: string, lessonId: string) {
  return queryOptions({
    queryKey: quizKeys.lessonQuizzes(orgId, lessonId),
    queryFn: () => fetchLessonQuizzes(api, orgId, lessonId),
    ...loadAfreshOnEveryOpening,
  });
}

export function quizResultsQuery(api: ApiClient, orgId: string, quizId: string) {
  return queryOptions({
    queryKey: quizKeys.quizResults(orgId, quizId),
    queryFn: async () =>
      parseAnswer(resultsAnswer, await api.get(`${quizPath(orgId, quizId)}/results`)).data ?? null,
    ...loadAfreshOnEveryOpening,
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
    onSuccess: () => queryClient.invalidateQueries({ queryKey: quizKeys.quizResults(orgId, quizId) }),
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
      queryClient.invalidateQueries({ queryKey: quizKeys.quiz(orgId, quizId), refetchType: "none" }),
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
    api.patch(`${quizPath(orgId, quizId)}/questions/${encodeURIComponent(id)}`, fields),
  );
}
