import type { FeatureManifest } from "../../lib/manifest/manifest";

/** Courses, lessons, quizzes and the AI assistant; for now their places in the sidebar. */
export const seminaryManifest = {
  name: "seminary",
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
