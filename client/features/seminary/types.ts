import { z } from "zod";

// Records as the seminary calls answer them. Optional texts may come as absent or null; other
// seminary screens (lesson page, course editor) read more of a lesson, so lessons keep every field.

const personSchema = z.object({ firstName: z.string(), lastName: z.string() });

/** A course's state; shown unchanged when the server sends one the client does not know. */
export type CourseStatus = "draft" | "published" | "archived" | (string & {});

export const courseSummarySchema = z.object({
  id: z.string(),
  slug: z.string(),
  title: z.string(),
  description: z.string().nullish(),
  status: z.string() as z.ZodType<CourseStatus>,
  thumbnailUrl: z.string().nullish(),
  instructor: personSchema,
  isEnrolled: z.boolean(),
  enrollmentCount: z.number(),
  progress: z.object({ percentage: z.number() }).nullish(),
  organizationId: z.string().nullish(),
});

/** One entry of the course list. */
export type CourseSummary = z.infer<typeof courseSummarySchema>;

export const lessonSchema = z.looseObject({
  id: z.string(),
  title: z.string(),
  description: z.string().nullish(),
  type: z.string(),
  content: z.string().nullish(),
  videoProvider: z.string().nullish(),
  videoUrl: z.string().nullish(),
  videoDuration: z.number().nullish(),
});

export type Lesson = z.infer<typeof lessonSchema>;

export const courseModuleSchema = z.object({
  id: z.string(),
  title: z.string(),
  description: z.string().nullish(),
  lessons: z.array(lessonSchema),
});

export type CourseModule = z.infer<typeof courseModuleSchema>;

export const courseSchema = z.object({
  id: z.string(),
  slug: z.string(),
  title: z.string(),
  description: z.string().nullish(),
  status: z.string() as z.ZodType<CourseStatus>,
  instructor: personSchema,
  modules: z.array(courseModuleSchema),
});

/** A course with its modules and lessons in display order. */
export type Course = z.infer<typeof courseSchema>;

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

export const aiMessageSchema = z.object({
  role: z.string(),
  content: z.string(),
  timestamp: z.string(),
});

export type AiMessage = z.infer<typeof aiMessageSchema>;

export const aiConversationSummarySchema = z.object({ id: z.string(), title: z.string() });

export type AiConversationSummary = z.infer<typeof aiConversationSummarySchema>;

export const aiConversationSchema = z.object({
  id: z.string(),
  title: z.string(),
  messages: z.array(aiMessageSchema),
});

export type AiConversation = z.infer<typeof aiConversationSchema>;

export const sendResultSchema = z.object({
  conversation: aiConversationSchema,
  // The new answer is the assistant's whether or not it names its role.
  assistantMessage: aiMessageSchema.extend({ role: z.string().default("assistant") }),
});

export type SendResult = z.infer<typeof sendResultSchema>;

export const aiUsageSchema = z.object({ used: z.number(), limit: z.number(), remaining: z.number() });

export type AiUsage = z.infer<typeof aiUsageSchema>;
