import { NOT_STAFF, type StaffProfile } from "../../features/admin";
import { FEATURE_KEYS, type FeatureKey } from "../../lib/contract/features";
import {
  badgeText,
  buildSidebar,
  isLinkActive,
  isSectionActive,
  type SidebarEntry,
  type SidebarInput,
} from "./sidebar";

const P = "/organizations/o1";
const FIXED = ["Panel principal", "Organizaciones", "Biblia", "Biblioteca musical"];

function input(
  features: readonly FeatureKey[] | "none",
  staff: StaffProfile = NOT_STAFF,
  totalUnread = 0,
): SidebarInput {
  return {
    currentOrgId: features === "none" ? null : "o1",
    isFeatureEnabled: (key) => features !== "none" && features.includes(key),
    staff,
    totalUnread,
  };
}

/** Top-level labels, with a section written as "Label[child, child]". */
function outline(entries: SidebarEntry[]): string[] {
  return entries.map((e) =>
    e.kind === "section" ? `${e.label}[${e.children.map((c) => c.label).join(", ")}]` : e.label,
  );
}

function staff(areas: string[], role = "content_editor"): StaffProfile {
  return { isStaff: true, role, areas };
}

/** Labels of the active items and children for a path, with the highlighted sections. */
function activeFor(path: string, entries: SidebarEntry[]): string[] {
  const active: string[] = [];
  for (const entry of entries) {
    if (entry.kind === "item") {
      if (isLinkActive(path, entry.to, entry.exact)) active.push(entry.label);
    } else {
      if (isSectionActive(path, entry.basePath)) active.push(`section ${entry.label}`);
      for (const child of entry.children)
        if (isLinkActive(path, child.to)) active.push(`${entry.label}/${child.label}`);
    }
  }
  return active;
}

const ADMIN = "Administración[Panel, Usuarios, Cursos, Actividad, Auditoría, Facturación]";

describe("sidebar entries", () => {
  it.each([
    { name: "no organization", features: "none" as const, staff: NOT_STAFF, want: FIXED },
    {
      name: "every feature",
      features: FEATURE_KEYS,
      staff: NOT_STAFF,
      want: [
        ...FIXED,
        "Seminario[Cursos, Asistente IA]",
        "Multimedia[Cantos, Playlists, Servicios, Temas]",
        "Biblioteca de medios",
        "Asistente IA",
        "Chat",
        "Personas[Directorio, Equipos]",
        "Pastoral",
        "Documentos",
        ADMIN,
      ],
    },
    {
      name: "no features still shows the administration",
      features: [],
      staff: NOT_STAFF,
      want: [...FIXED, ADMIN],
    },
    {
      name: "seminary without the assistant",
      features: ["seminary", "chat"] as FeatureKey[],
      staff: NOT_STAFF,
      want: [...FIXED, "Seminario[Cursos]", "Chat", ADMIN],
    },
    {
      name: "staff without areas sees only the platform panel",
      features: "none" as const,
      staff: staff([]),
      want: [...FIXED, "Plataforma[Panel]"],
    },
    {
      name: "staff areas in their fixed order",
      features: "none" as const,
      staff: staff(["support", "organizations", "content"]),
      want: [
        ...FIXED,
        "Plataforma[Panel, Historias, Cursos globales, Devocionales, Comunicaciones, Organizaciones, Analíticas, Soporte, Auditoría]",
      ],
    },
    {
      name: "superadmin gets the staff entry",
      features: "none" as const,
      staff: staff(["billing", "users", "moderation"], "superadmin"),
      want: [...FIXED, "Plataforma[Panel, Facturación, Usuarios, Moderación, Staff]"],
    },
  ])("$name", ({ features, staff: profile, want }) => {
    expect(outline(buildSidebar(input(features, profile)))).toEqual(want);
  });

  it("builds organization paths from the current organization's id", () => {
    const chat = buildSidebar(input(["chat"])).find((e) => e.label === "Chat");
    expect(chat).toMatchObject({ kind: "item", to: `${P}/chat`, icon: "chat" });
  });

  it.each([
    [0, undefined],
    [7, 7],
  ])("with %i unread the chat badge is %s", (unread, badge) => {
    const chat = buildSidebar(input(["chat"], NOT_STAFF, unread)).find((e) => e.label === "Chat");
    expect(chat?.kind === "item" ? chat.badge : "section").toBe(badge);
  });
});

describe("active entries", () => {
  const all = buildSidebar(input(FEATURE_KEYS, staff(["organizations"], "superadmin")));

  it.each([
    { path: "/dashboard", want: ["Panel principal"] },
    { path: "/dashboard/x", want: [] },
    { path: "/organizations", want: ["Organizaciones"] },
    { path: `${P}/chat`, want: ["Chat"] },
    { path: "/bible/43/3", want: ["Biblia"] },
    { path: "/bibles", want: [] },
    {
      path: `${P}/worship/services/abc`,
      want: ["section Multimedia", "Multimedia/Cantos", "Multimedia/Servicios"],
    },
    { path: `${P}/worship`, want: ["section Multimedia", "Multimedia/Cantos"] },
    { path: `${P}/worship/media`, want: ["section Multimedia", "Multimedia/Cantos", "Biblioteca de medios"] },
    { path: `${P}/seminary/ai`, want: ["section Seminario", "Seminario/Cursos", "Seminario/Asistente IA"] },
    { path: `${P}/teams`, want: ["Personas/Equipos"] },
    { path: `${P}/billing`, want: ["Administración/Facturación"] },
    { path: "/admin/staff", want: ["section Plataforma", "Plataforma/Panel", "Plataforma/Staff"] },
  ])("$path", ({ path, want }) => {
    expect(activeFor(path, all)).toEqual(want);
  });
});

describe("badge text", () => {
  it.each([
    [1, "1"],
    [99, "99"],
    [100, "99+"],
    [150, "99+"],
  ])("%i → %s", (count, text) => {
    expect(badgeText(count)).toBe(text);
  });
});
