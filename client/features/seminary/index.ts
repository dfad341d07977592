import type { FeatureManifest } from "../../lib/manifest/manifest";
import { seminaryRoutes } from "./routes";

export {
  type CourseList,
  courseQuery,
  coursesQuery,
  findCourseBySlug,
  lessonQuizzesQuery,
} from "./api";
export { ChatWidget, type ChatWidgetProps } from "./ChatWidget";
export { coursePagePath, seminaryPath } from "./paths";
export { STATUS_CHOICES, statusLabel } from "./status";
export type { Course, CourseModule, CourseStatus, CourseSummary, Lesson } from "./types";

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
