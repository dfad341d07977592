import { z } from "zod";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import type { StorageUploadTarget } from "../../../lib/api/storage-upload";
import { organizationPath } from "../../organizations";
import type { EditorCalls } from "./save-run";

const createdCourse = z.object({ data: z.object({ id: z.string(), slug: z.string() }) });
const created = z.object({ data: z.object({ id: z.string() }) });
const uploadTarget = z.object({
  data: z.object({ url: z.string(), fields: z.record(z.string(), z.string()) }),
});

const id = (value: string) => encodeURIComponent(value);

/** The course editor's writes through the API client. */
export function editorCalls(api: ApiClient, orgId: string): EditorCalls {
  const courses = `${organizationPath(orgId)}/courses`;
  const course = (courseId: string) => `${courses}/${id(courseId)}`;
  return {
    createCourse: async (body) => parseAnswer(createdCourse, await api.post(courses, body)).data,
    updateCourse: async (courseId, body) => {
      await api.patch(course(courseId), body);
    },
    deleteLesson: async (courseId, lessonId) => {
      await api.delete(`${course(courseId)}/lessons/${id(lessonId)}`);
    },
    deleteModule: async (courseId, moduleId) => {
      await api.delete(`${course(courseId)}/modules/${id(moduleId)}`);
    },
    createModule: async (courseId, body) =>
      parseAnswer(created, await api.post(`${course(courseId)}/modules`, body)).data.id,
    updateModule: async (courseId, moduleId, body) => {
      await api.patch(`${course(courseId)}/modules/${id(moduleId)}`, body);
    },
    createLesson: async (courseId, moduleId, body) =>
      parseAnswer(created, await api.post(`${course(courseId)}/modules/${id(moduleId)}/lessons`, body)).data
        .id,
    updateLesson: async (courseId, lessonId, body) => {
      await api.patch(`${course(courseId)}/lessons/${id(lessonId)}`, body);
    },
  };
}

/** Where a lesson's video file goes: the storage address and the fields to send first. */
export async function videoUploadTarget(
  api: ApiClient,
  orgId: string,
  courseId: string,
  lessonId: string,
  fileName: string,
): Promise<StorageUploadTarget> {
  const path = `${organizationPath(orgId)}/courses/${id(courseId)}/lessons/${id(lessonId)}/video/upload-url`;
  return parseAnswer(uploadTarget, await api.post(path, { fileName })).data;
}

/** Asks the server's AI for the lesson's quiz; answers the new quiz's id. */
export async function generateQuiz(api: ApiClient, orgId: string, lessonId: string): Promise<string> {
  return parseAnswer(created, await api.post(`${organizationPath(orgId)}/quizzes/generate`, { lessonId }))
    .data.id;
}
