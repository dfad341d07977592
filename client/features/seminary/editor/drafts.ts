import type { Course } from "../courses/types";

export type LessonType = "video" | "text" | "quiz";

/** A lesson as the editor holds it; `key` only tells rows apart, `id` is absent until saved. */
export interface LessonDraft {
  key: string;
  id?: string;
  title: string;
  description: string;
  type: LessonType | (string & {});
  content: string;
  videoProvider?: string;
  videoUrl?: string;
  /** Only once a quiz was generated in this form. */
  quizId?: string;
}

export interface ModuleDraft {
  key: string;
  id?: string;
  title: string;
  description: string;
  lessons: LessonDraft[];
}

export interface CourseDraft {
  id?: string;
  title: string;
  slug: string;
  description: string;
  status: string;
  modules: ModuleDraft[];
  /** Saved modules and lessons removed from the form: the next save deletes them. */
  removedModuleIds: string[];
  removedLessonIds: string[];
}

export const EMPTY_COURSE: CourseDraft = {
  title: "",
  slug: "",
  description: "",
  status: "draft",
  modules: [],
  removedModuleIds: [],
  removedLessonIds: [],
};

export const newModule = (): ModuleDraft => ({
  key: crypto.randomUUID(),
  title: "",
  description: "",
  lessons: [],
});

export const newLesson = (): LessonDraft => ({
  key: crypto.randomUUID(),
  title: "",
  description: "",
  type: "video",
  content: "",
});

/** The course as the editor opens it: modules and lessons in server order, absent texts empty. */
export function draftOf(course: Course): CourseDraft {
  return {
    id: course.id,
    title: course.title,
    slug: course.slug,
    description: course.description ?? "",
    status: course.status,
    removedModuleIds: [],
    removedLessonIds: [],
    modules: course.modules.map((module) => ({
      key: crypto.randomUUID(),
      id: module.id,
      title: module.title,
      description: module.description ?? "",
      lessons: module.lessons.map((lesson) => ({
        key: crypto.randomUUID(),
        id: lesson.id,
        title: lesson.title,
        description: lesson.description ?? "",
        type: lesson.type,
        content: lesson.content ?? "",
        videoProvider: lesson.videoProvider ?? undefined,
        videoUrl: lesson.videoUrl ?? undefined,
      })),
    })),
  };
}

/** `text` trimmed, or nothing when that leaves it empty (the field is then left out of the body). */
function optional(text: string): string | undefined {
  const trimmed = text.trim();
  return trimmed === "" ? undefined : trimmed;
}

export function courseBody(draft: CourseDraft, creating: boolean) {
  return {
    title: draft.title,
    ...(creating ? { slug: draft.slug } : {}),
    ...withOptional("description", draft.description),
    status: draft.status,
  };
}

export function moduleBody(module: ModuleDraft, sortOrder: number) {
  return { title: module.title, ...withOptional("description", module.description), sortOrder };
}

export function lessonBody(lesson: LessonDraft, sortOrder: number) {
  return {
    title: lesson.title.trim(),
    ...withOptional("description", lesson.description),
    type: lesson.type,
    ...withOptional("content", lesson.content),
    sortOrder,
    ...(lesson.videoProvider ? { videoProvider: lesson.videoProvider } : {}),
    ...(lesson.videoProvider === "youtube" && lesson.videoUrl ? { videoUrl: lesson.videoUrl } : {}),
  };
}

function withOptional(name: string, text: string): Record<string, string> {
  const value = optional(text);
  return value === undefined ? {} : { [name]: value };
}

/** Choosing "YouTube" keeps the address only when the lesson was a YouTube one already. */
export function chooseYouTube(lesson: LessonDraft): LessonDraft {
  return {
    ...lesson,
    videoProvider: "youtube",
    videoUrl: lesson.videoProvider === "youtube" ? lesson.videoUrl : "",
  };
}

export function chooseUpload(lesson: LessonDraft): LessonDraft {
  return { ...lesson, videoProvider: "spaces" };
}

/** The form without the module at `index`; a saved one is remembered for deletion. */
export function removeModule(draft: CourseDraft, index: number): CourseDraft {
  const removed = draft.modules[index];
  return {
    ...draft,
    modules: draft.modules.filter((_, at) => at !== index),
    removedModuleIds: removed?.id ? [...draft.removedModuleIds, removed.id] : draft.removedModuleIds,
  };
}

export function removeLesson(draft: CourseDraft, moduleIndex: number, lessonIndex: number): CourseDraft {
  const removed = draft.modules[moduleIndex]?.lessons[lessonIndex];
  return {
    ...draft,
    modules: draft.modules.map((module, at) =>
      at === moduleIndex
        ? { ...module, lessons: module.lessons.filter((_, index) => index !== lessonIndex) }
        : module,
    ),
    removedLessonIds: removed?.id ? [...draft.removedLessonIds, removed.id] : draft.removedLessonIds,
  };
}
