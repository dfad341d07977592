import { queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { loadAfreshOnEveryOpening } from "../../../lib/api/read-policies";
import { organizationPath } from "../../organizations";
import { seminaryKeys } from "../keys";
import { findBySlug } from "./course-list";
import { type Course, type CourseSummary, courseSchema, courseSummarySchema } from "./types";

/** Which course list: every course, the ones the user is enrolled in, or the ones the user teaches. */
export type CourseList = "all" | "enrolled" | "mine";

const LIST_QUERY: Record<CourseList, string> = {
  all: "",
  enrolled: "?enrolled=true",
  mine: "?instructor=me",
};

export const courseKeys = {
  courseLists: (orgId: string) => [...seminaryKeys.organization(orgId), "course-lists"] as const,
  courseList: (orgId: string, list: CourseList) => [...courseKeys.courseLists(orgId), list] as const,
  course: (orgId: string, courseId: string) =>
    [...seminaryKeys.organization(orgId), "course", courseId] as const,
  coursePage: (orgId: string, slug: string) =>
    [...seminaryKeys.organization(orgId), "course-page", slug] as const,
};

const coursesPath = (orgId: string) => `${organizationPath(orgId)}/courses`;
const coursePath = (orgId: string, courseId: string) =>
  `${coursesPath(orgId)}/${encodeURIComponent(courseId)}`;

const coursesAnswer = z.object({ data: z.array(courseSummarySchema) });
const courseAnswer = z.object({ data: courseSchema });
// An Enrollment's content is the server's business: present means enrolled.
const enrollmentAnswer = z.object({ data: z.unknown() });

async function fetchCourses(api: ApiClient, orgId: string, list: CourseList): Promise<CourseSummary[]> {
  return parseAnswer(coursesAnswer, await api.get(`${coursesPath(orgId)}${LIST_QUERY[list]}`)).data;
}

export async function fetchCourse(api: ApiClient, orgId: string, courseId: string): Promise<Course> {
  return parseAnswer(courseAnswer, await api.get(coursePath(orgId, courseId))).data;
}

/** One of the organization's course lists; the enrolled one carries each course's progress. */
export function coursesQuery(api: ApiClient, orgId: string, list: CourseList) {
  return queryOptions({
    queryKey: courseKeys.courseList(orgId, list),
    queryFn: () => fetchCourses(api, orgId, list),
    ...loadAfreshOnEveryOpening,
  });
}

export function courseQuery(api: ApiClient, orgId: string, courseId: string) {
  return queryOptions({
    queryKey: courseKeys.course(orgId, courseId),
    queryFn: () => fetchCourse(api, orgId, courseId),
    ...loadAfreshOnEveryOpening,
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
    queryKey: courseKeys.coursePage(orgId, slug),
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
    ...loadAfreshOnEveryOpening,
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
      queryClient.setQueryData<CoursePageData | null>(courseKeys.coursePage(orgId, slug), (page) =>
        page ? { ...page, enrolled: true } : page,
      );
      await queryClient.invalidateQueries({ queryKey: courseKeys.courseLists(orgId) });
    },
  });
}
