import type { FeatureManifest } from "../../lib/manifest/manifest";
import { seminaryRoutes } from "./routes";

export { ChatWidget, type ChatWidgetProps } from "./assistant/ChatWidget";
export { type CourseList, courseQuery, coursesQuery, findCourseBySlug } from "./courses/api";
export { STATUS_CHOICES, statusLabel } from "./courses/status";
export type { Course, CourseModule, CourseStatus, CourseSummary, Lesson } from "./courses/types";
export { lessonQuizzesQuery } from "./quizzes/api";

/** Courses, lessons, quizzes and the AI assistant. */
export const seminaryManifest = {
  name: "seminary",
  routes: { organizationSession: seminaryRoutes },
  sidebar: [
    {
      kind: "section",
      order: 50,
      scope: "organization",
      needs: { features: ["seminary"] },
      label: "Seminario",
      icon: "book",
      basePath: "/seminary",
      children: [
        { label: "Cursos", to: "/seminary", icon: "courses" },
        { label: "Asistente IA", to: "/seminary/ai", icon: "sparkle", needs: { features: ["aiAssistant"] } },
      ],
    },
    {
      kind: "item",
      order: 80,
      scope: "organization",
      needs: { features: ["aiAssistant"] },
      label: "Asistente IA",
      to: "/ai-chat",
      icon: "sparkle",
    },
  ],
} satisfies FeatureManifest;
