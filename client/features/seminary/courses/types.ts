import { z } from "zod";

// Records as the seminary calls answer them. Optional texts may come as absent or null; other
// seminary screens (lesson page, course editor) read more of a lesson, so lessons keep every field.

export const personSchema = z.object({ firstName: z.string(), lastName: z.string() });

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
