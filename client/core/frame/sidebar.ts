import type { IconName } from "../../ui";
import type { FeatureKey } from "../organization/features";
import { type StaffProfile, staffCan } from "./staff";

export interface SidebarLink {
  label: string;
  to: string;
  icon: IconName;
}

export interface SidebarItem extends SidebarLink {
  kind: "item";
  exact: boolean;
  badge?: number;
}

export interface SidebarSection {
  kind: "section";
  label: string;
  icon: IconName;
  basePath: string;
  children: SidebarLink[];
}

export type SidebarEntry = SidebarItem | SidebarSection;

export interface SidebarInput {
  currentOrgId: string | null;
  isFeatureEnabled: (key: FeatureKey) => boolean;
  staff: StaffProfile;
  totalUnread: number;
}

function item(label: string, to: string, icon: IconName, exact = false): SidebarItem {
  return { kind: "item", label, to, icon, exact };
}

function link(label: string, to: string, icon: IconName): SidebarLink {
  return { label, to, icon };
}

function organizationEntries(p: string, input: SidebarInput): SidebarEntry[] {
  const on = input.isFeatureEnabled;
  const entries: SidebarEntry[] = [];
  if (on("seminary")) {
    const children = [link("Cursos", `${p}/seminary`, "courses")];
    if (on("aiAssistant")) children.push(link("Asistente IA", `${p}/seminary/ai`, "sparkle"));
    entries.push({ kind: "section", label: "Seminario", icon: "book", basePath: `${p}/seminary`, children });
  }
  if (on("worship")) {
    entries.push({
      kind: "section",
      label: "Multimedia",
      icon: "music",
      basePath: `${p}/worship`,
      children: [
        link("Cantos", `${p}/worship`, "music"),
        link("Playlists", `${p}/worship/playlists`, "songs"),
        link("Servicios", `${p}/worship/services`, "serviceList"),
        link("Temas", `${p}/worship/themes`, "palette"),
      ],
    });
  }
  if (on("worshipMedia")) entries.push(item("Biblioteca de medios", `${p}/worship/media`, "palette"));
  if (on("aiAssistant")) entries.push(item("Asistente IA", `${p}/ai-chat`, "sparkle"));
  if (on("chat")) {
    const chat = item("Chat", `${p}/chat`, "chat");
    if (input.totalUnread > 0) chat.badge = input.totalUnread;
    entries.push(chat);
  }
  if (on("people")) {
    entries.push({
      kind: "section",
      label: "Personas",
      icon: "users",
      basePath: `${p}/people`,
      children: [link("Directorio", `${p}/people`, "users"), link("Equipos", `${p}/teams`, "profile")],
    });
  }
  if (on("pastoral")) entries.push(item("Pastoral", `${p}/pastoral`, "profile"));
  if (on("documents")) entries.push(item("Documentos", `${p}/documents`, "book"));
  entries.push({
    kind: "section",
    label: "Administración",
    icon: "sliders",
    basePath: `${p}/admin`,
    children: [
      link("Panel", `${p}/admin`, "panel"),
      link("Usuarios", `${p}/admin/users`, "users"),
      link("Cursos", `${p}/admin/courses`, "courses"),
      link("Actividad", `${p}/admin/activity`, "activity"),
      link("Auditoría", `${p}/admin/audit-logs`, "audit"),
      link("Facturación", `${p}/billing`, "building"),
    ],
  });
  return entries;
}

function platformSection(staff: StaffProfile): SidebarSection {
  const children = [link("Panel", "/admin", "panel")];
  if (staffCan(staff, "content")) {
    children.push(
      link("Historias", "/admin/content/stories", "sparkle"),
      link("Cursos globales", "/admin/content/courses", "courses"),
      link("Devocionales", "/admin/content/devotionals", "book"),
      link("Comunicaciones", "/admin/comms", "chat"),
    );
  }
  if (staffCan(staff, "organizations")) {
    children.push(
      link("Organizaciones", "/admin/organizations", "orgs"),
      link("Analíticas", "/admin/analytics", "activity"),
    );
  }
  if (staffCan(staff, "billing")) children.push(link("Facturación", "/admin/billing", "building"));
  if (staffCan(staff, "users")) children.push(link("Usuarios", "/admin/users", "users"));
  if (staffCan(staff, "moderation")) children.push(link("Moderación", "/admin/moderation", "shield"));
  if (staffCan(staff, "support")) children.push(link("Soporte", "/admin/support", "chat"));
  if (staffCan(staff, "organizations")) children.push(link("Auditoría", "/admin/audit-logs", "audit"));
  if (staff.role === "superadmin") children.push(link("Staff", "/admin/staff", "shield"));
  return { kind: "section", label: "Plataforma", icon: "shield", basePath: "/admin", children };
}

/** The sidebar's entries for the current organization, its features, the unread total and the staff profile. */
export function buildSidebar(input: SidebarInput): SidebarEntry[] {
  const entries: SidebarEntry[] = [
    item("Panel principal", "/dashboard", "home", true),
    item("Organizaciones", "/organizations", "building", true),
    item("Biblia", "/bible", "book"),
    item("Biblioteca musical", "/music/library", "songs"),
  ];
  if (input.currentOrgId !== null) {
    entries.push(...organizationEntries(`/organizations/${input.currentOrgId}`, input));
  }
  if (input.staff.isStaff) entries.push(platformSection(input.staff));
  return entries;
}

/** An exact item matches its target only; others also match any path below it. */
export function isLinkActive(path: string, target: string, exact = false): boolean {
  if (path === target) return true;
  return !exact && path.startsWith(`${target}/`);
}

/** A section is highlighted (and opens) for any path that begins with its base path. */
export function isSectionActive(path: string, basePath: string): boolean {
  return path.startsWith(basePath);
}

export function badgeText(count: number): string {
  return count > 99 ? "99+" : String(count);
}
