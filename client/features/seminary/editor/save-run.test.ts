import {
  type CourseDraft,
  chooseUpload,
  chooseYouTube,
  EMPTY_COURSE,
  lessonBody,
  newLesson,
  removeLesson,
  removeModule,
} from "./drafts";
import { type EditorCalls, type SaveProgress, saveCourse } from "./save-run";

/** Calls that record themselves in order; `failAt` names the call (by its text) that fails. */
function fakeCalls(failAt?: string) {
  const log: string[] = [];
  let next = 0;
  const step = async (line: string) => {
    log.push(line);
    if (line === failAt) throw new Error("Fallo del servidor");
  };
  const calls: EditorCalls = {
    createCourse: async (body) => {
      await step(`create course ${JSON.stringify(body)}`);
      return { id: "c1", slug: "fe" };
    },
    updateCourse: (id, body) => step(`update course ${id} ${JSON.stringify(body)}`),
    deleteLesson: (_courseId, id) => step(`delete lesson ${id}`),
    deleteModule: (_courseId, id) => step(`delete module ${id}`),
    createModule: async (_courseId, body) => {
      await step(`create module ${JSON.stringify(body)}`);
      return `m${++next}`;
    },
    updateModule: (_courseId, id, body) => step(`update module ${id} ${JSON.stringify(body)}`),
    createLesson: async (_courseId, moduleId, body) => {
      await step(`create lesson in ${moduleId} ${JSON.stringify(body)}`);
      return `l${++next}`;
    },
    updateLesson: (_courseId, id, body) => step(`update lesson ${id} ${JSON.stringify(body)}`),
  };
  return { calls, log };
}

/** Applies what a save learns to the draft, as the form does. */
function applying(draft: { current: CourseDraft }): SaveProgress {
  const set = (change: (d: CourseDraft) => CourseDraft) => {
    draft.current = change(draft.current);
  };
  return {
    courseCreated: (id, slug) => set((d) => ({ ...d, id, slug })),
    moduleSaved: (key, id) =>
      set((d) => ({ ...d, modules: d.modules.map((m) => (m.key === key ? { ...m, id } : m)) })),
    lessonSaved: (key, id) =>
      set((d) => ({
        ...d,
        modules: d.modules.map((m) => ({
          ...m,
          lessons: m.lessons.map((l) => (l.key === key ? { ...l, id } : l)),
        })),
      })),
    lessonDeleted: (id) =>
      set((d) => ({ ...d, removedLessonIds: d.removedLessonIds.filter((x) => x !== id) })),
    moduleDeleted: (id) =>
      set((d) => ({ ...d, removedModuleIds: d.removedModuleIds.filter((x) => x !== id) })),
  };
}

const lesson = (key: string, title: string, extra = {}) => ({ ...newLesson(), key, title, ...extra });

const NEW_COURSE: CourseDraft = {
  ...EMPTY_COURSE,
  title: "Fe",
  slug: "fe",
  description: "  ",
  modules: [
    {
      key: "a",
      title: "Uno",
      description: "",
      lessons: [lesson("a1", " Primera ", { type: "text", content: "Juan 3:16" })],
    },
    { key: "b", title: "Dos", description: "Segundo", lessons: [] },
  ],
};

describe("saving the course form", () => {
  it("creates the course, then each module followed by its lessons, in form order", async () => {
    const { calls, log } = fakeCalls();
    const draft = { current: NEW_COURSE };
    expect(await saveCourse(calls, draft.current, applying(draft))).toBe("c1");
    expect(log).toEqual([
      'create course {"title":"Fe","slug":"fe","status":"draft"}',
      'create module {"title":"Uno","sortOrder":0}',
      'create lesson in m1 {"title":"Primera","type":"text","content":"Juan 3:16","sortOrder":0}',
      'create module {"title":"Dos","description":"Segundo","sortOrder":1}',
    ]);
  });

  it("a save repeated after a failure part-way creates nothing twice", async () => {
    const draft = { current: NEW_COURSE };
    const first = fakeCalls('create module {"title":"Dos","description":"Segundo","sortOrder":1}');
    await expect(saveCourse(first.calls, draft.current, applying(draft))).rejects.toThrow(
      "Fallo del servidor",
    );
    const again = fakeCalls();
    await saveCourse(again.calls, draft.current, applying(draft));
    expect(again.log).toEqual([
      'update course c1 {"title":"Fe","status":"draft"}',
      'update module m1 {"title":"Uno","sortOrder":0}',
      'update lesson l2 {"title":"Primera","type":"text","content":"Juan 3:16","sortOrder":0}',
      'create module {"title":"Dos","description":"Segundo","sortOrder":1}',
    ]);
  });

  it("deletes what was removed right after the course, and the rest keeps its order from 0", async () => {
    const saved: CourseDraft = {
      ...EMPTY_COURSE,
      id: "c1",
      title: "Fe",
      slug: "fe",
      modules: ["x", "y", "z"].map((id) => ({
        key: id,
        id,
        title: id,
        description: "",
        lessons: [lesson(`${id}1`, "L1", { id: `${id}-1` }), lesson(`${id}2`, "L2", { id: `${id}-2` })],
      })),
    };
    const edited = removeLesson(removeModule(saved, 0), 0, 0);
    const { calls, log } = fakeCalls();
    const draft = { current: edited };
    await saveCourse(calls, draft.current, applying(draft));
    expect(log.slice(0, 3)).toEqual([
      'update course c1 {"title":"Fe","status":"draft"}',
      "delete lesson y-1",
      "delete module x",
    ]);
    expect(log.filter((line) => line.includes("sortOrder"))).toEqual([
      'update module y {"title":"y","sortOrder":0}',
      'update lesson y-2 {"title":"L2","type":"video","sortOrder":0}',
      'update module z {"title":"z","sortOrder":1}',
      'update lesson z-1 {"title":"L1","type":"video","sortOrder":0}',
      'update lesson z-2 {"title":"L2","type":"video","sortOrder":1}',
    ]);
    expect(draft.current.removedModuleIds).toEqual([]);
    expect(draft.current.removedLessonIds).toEqual([]);
  });

  it("removing an unsaved module or lesson deletes nothing", () => {
    const draft = removeModule({ ...NEW_COURSE }, 0);
    expect(draft.removedModuleIds).toEqual([]);
    expect(draft.modules.map((m) => m.key)).toEqual(["b"]);
  });
});

describe("a lesson's video fields", () => {
  it("a new video lesson sends no provider; an address only for YouTube", () => {
    expect(lessonBody(lesson("k", "V"), 0)).toEqual({ title: "V", type: "video", sortOrder: 0 });
    expect(
      lessonBody(lesson("k", "V", { videoProvider: "youtube", videoUrl: "https://youtu.be/x" }), 2),
    ).toEqual({
      title: "V",
      type: "video",
      sortOrder: 2,
      videoProvider: "youtube",
      videoUrl: "https://youtu.be/x",
    });
    expect(lessonBody(lesson("k", "V", { videoProvider: "spaces", videoUrl: "stored:video" }), 0)).toEqual({
      title: "V",
      type: "video",
      sortOrder: 0,
      videoProvider: "spaces",
    });
  });

  it("switching a YouTube lesson to an upload and back empties its address", () => {
    const youtube = lesson("k", "V", { videoProvider: "youtube", videoUrl: "https://youtu.be/x" });
    expect(chooseYouTube(youtube).videoUrl).toBe("https://youtu.be/x");
    expect(chooseYouTube(chooseUpload(youtube))).toMatchObject({ videoProvider: "youtube", videoUrl: "" });
  });
});
