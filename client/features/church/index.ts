import type { FeatureManifest } from "../../lib/manifest/manifest";

/** People, households, teams, pastoral care and documents; for now their places in the sidebar. */
export const churchManifest = {
  name: "church",
  sidebar: [
    {
      kind: "section",
      order: 100,
      scope: "organization",
      needs: { features: ["people"] },
      label: "Personas",
      icon: "users",
      basePath: "/people",
      children: [
        { label: "Directorio", to: "/people", icon: "users" },
        { label: "Equipos", to: "/teams", icon: "profile" },
      ],
    },
    {
      kind: "item",
      order: 110,
      scope: "organization",
      needs: { features: ["pastoral"] },
      label: "Pastoral",
      to: "/pastoral",
      icon: "profile",
    },
    {
      kind: "item",
      order: 120,
      scope: "organization",
      needs: { features: ["documents"] },
      label: "Documentos",
      to: "/documents",
      icon: "book",
    },
  ],
} satisfies FeatureManifest;
