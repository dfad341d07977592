import type { FeatureManifest } from "../../lib/manifest/manifest";

export { useStaffProfile } from "./api";
export { NOT_STAFF, type StaffProfile, staffCan } from "./staff";

/**
 * The organization's administration and the platform console; for now their places in the
 * sidebar. Every member of the current organization sees "Administración": the server decides.
 */
export const adminManifest = {
  name: "admin",
  sidebar: [
    {
      kind: "section",
      order: 130,
      scope: "organization",
      label: "Administración",
      icon: "sliders",
      basePath: "/admin",
      children: [
        { label: "Panel", to: "/admin", icon: "panel" },
        { label: "Usuarios", to: "/admin/users", icon: "users" },
        { label: "Cursos", to: "/admin/courses", icon: "courses" },
        { label: "Actividad", to: "/admin/activity", icon: "activity" },
        { label: "Auditoría", to: "/admin/audit-logs", icon: "audit" },
        { label: "Facturación", to: "/billing", icon: "building" },
      ],
    },
    {
      kind: "section",
      order: 140,
      scope: "staff",
      label: "Plataforma",
      icon: "shield",
      basePath: "/admin",
      children: [
        { label: "Panel", to: "/admin", icon: "panel" },
        {
          label: "Historias",
          to: "/admin/content/stories",
          icon: "sparkle",
          needs: { staffArea: "content" },
        },
        {
          label: "Cursos globales",
          to: "/admin/content/courses",
          icon: "courses",
          needs: { staffArea: "content" },
        },
        {
          label: "Devocionales",
          to: "/admin/content/devotionals",
          icon: "book",
          needs: { staffArea: "content" },
        },
        { label: "Comunicaciones", to: "/admin/comms", icon: "chat", needs: { staffArea: "content" } },
        {
          label: "Organizaciones",
          to: "/admin/organizations",
          icon: "orgs",
          needs: { staffArea: "organizations" },
        },
        {
          label: "Analíticas",
          to: "/admin/analytics",
          icon: "activity",
          needs: { staffArea: "organizations" },
        },
        { label: "Facturación", to: "/admin/billing", icon: "building", needs: { staffArea: "billing" } },
        { label: "Usuarios", to: "/admin/users", icon: "users", needs: { staffArea: "users" } },
        { label: "Moderación", to: "/admin/moderation", icon: "shield", needs: { staffArea: "moderation" } },
        { label: "Soporte", to: "/admin/support", icon: "chat", needs: { staffArea: "support" } },
        { label: "Auditoría", to: "/admin/audit-logs", icon: "audit", needs: { staffArea: "organizations" } },
        { label: "Staff", to: "/admin/staff", icon: "shield", needs: { staffRole: "superadmin" } },
      ],
    },
  ],
} satisfies FeatureManifest;
