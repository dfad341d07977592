import { type CourseDraft, courseBody, lessonBody, moduleBody } from "./drafts";

/** The calls a save makes, each resolving once the server has answered. */
export interface EditorCalls {
  createCourse(body: object): Promise<{ id: string; slug: string }>;
  updateCourse(courseId: string, body: object): Promise<void>;
  deleteLesson(courseId: string, lessonId: string): Promise<void>;
  deleteModule(courseId: string, moduleId: string): Promise<void>;
  createModule(courseId: string, body: object): Promise<string>;
  updateModule(courseId: string, moduleId: string, body: object): Promise<void>;
  createLesson(courseId: string, moduleId: string, body: object): Promise<string>;
  updateLesson(courseId: string, lessonId: string, body: object): Promise<void>;
}

/** What the run learns as it goes, so the form keeps it even when a later call fails. */
export interface SaveProgress {
  courseCreated(id: string, slug: string): void;
  moduleSaved(key: string, id: string): void;
  lessonSaved(key: string, id: string): void;
  lessonDeleted(id: string): void;
  moduleDeleted(id: string): void;
}

/**
 * Writes the form: the course, then the deletions of what was removed, then every module and,
 * right after each, its lessons, in form order with their positions as `sortOrder`. The first
 * failure stops the run (and is thrown); every id a create returns is handed to `progress` at
 * once, so a save repeated after a failure updates instead of creating twice. Answers the course
 * id.
 */
export async function saveCourse(
  calls: EditorCalls,
  draft: CourseDraft,
  progress: SaveProgress,
): Promise<string> {
  let courseId = draft.id;
  if (courseId === undefined) {
    const created = await calls.createCourse(courseBody(draft, true));
    courseId = created.id;
    progress.courseCreated(created.id, created.slug);
  } else {
    await calls.updateCourse(courseId, courseBody(draft, false));
  }
  // Lessons before modules: a removed module takes its lessons with it.
  for (const lessonId of draft.removedLessonIds) {
    await calls.deleteLesson(courseId, lessonId);
    progress.lessonDeleted(lessonId);
  }
  for (const moduleId of draft.removedModuleIds) {
    await calls.deleteModule(courseId, moduleId);
    progress.moduleDeleted(moduleId);
  }
  for (const [moduleIndex, module] of draft.modules.entries()) {
    let moduleId = module.id;
    if (moduleId === undefined) {
      moduleId = await calls.createModule(courseId, moduleBody(module, moduleIndex));
      progress.moduleSaved(module.key, moduleId);
    } else {
      await calls.updateModule(courseId, moduleId, moduleBody(module, moduleIndex));
    }
    for (const [lessonIndex, lesson] of module.lessons.entries()) {
      if (lesson.id === undefined) {
        progress.lessonSaved(
          lesson.key,
          await calls.createLesson(courseId, moduleId, lessonBody(lesson, lessonIndex)),
        );
      } else {
        await calls.updateLesson(courseId, lesson.id, lessonBody(lesson, lessonIndex));
      }
    }
  }
  return courseId;
}
