import { z } from "zod";
import { personSchema } from "../courses/types";

// Records as the quiz calls answer them; optional texts may come as absent or null.

export const questionSchema = z.object({
  id: z.string(),
  type: z.string(),
  question: z.string(),
  options: z.array(z.string()).nullish(),
  // Only authors receive the expected answer and the explanation.
  answer: z.string().nullish(),
  explanation: z.string().nullish(),
  points: z.number(),
});

export type Question = z.infer<typeof questionSchema>;

export const quizSchema = z.object({
  id: z.string(),
  title: z.string(),
  description: z.string().nullish(),
  status: z.string(),
  passingScore: z.number(),
  timeLimit: z.number().nullish(),
  questions: z.array(questionSchema),
});

export type Quiz = z.infer<typeof quizSchema>;

export const attemptResultSchema = z.object({
  percentage: z.number(),
  passed: z.boolean(),
  totalScore: z.number(),
  maxScore: z.number(),
  answers: z.array(
    z.object({
      questionId: z.string(),
      answer: z.string().nullish(),
      isCorrect: z.boolean(),
      feedback: z.string().nullish(),
    }),
  ),
});

export type AttemptResult = z.infer<typeof attemptResultSchema>;

export const quizResultsSchema = z.object({
  quiz: z.object({ title: z.string() }),
  stats: z.object({ totalAttempts: z.number(), passedCount: z.number(), averageScore: z.number() }),
  attempts: z.array(
    z.object({
      id: z.string(),
      user: personSchema.nullish(),
      startedAt: z.string(),
      totalScore: z.number(),
      maxScore: z.number(),
      percentage: z.number(),
      passed: z.boolean(),
    }),
  ),
});

export type QuizResults = z.infer<typeof quizResultsSchema>;
