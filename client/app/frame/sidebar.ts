import { type StaffProfile, staffCan } from "../../features/admin";
import type { FeatureKey } from "../../lib/contract/features";
import type { SidebarEntrySpec, SidebarNeeds, SidebarScope } from "../../lib/manifest/sidebar";
import type { IconName } from "../../ui";
import { SIDEBAR_ENTRIES } from "../features";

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

/** Where the paths of an entry in `scope` start for this viewer, or null when the scope hides it. */
function scopeBase(scope: SidebarScope, input: SidebarInput): string | null {
  switch (scope) {
    case "everyone":
      return "";
    case "organization":
      return input.currentOrgId === null ? null : `/organizations/${input.currentOrgId}`;
    case "staff":
      return input.staff.isStaff ? "" : null;
  }
}

function meets(needs: SidebarNeeds | undefined, input: SidebarInput): boolean {
  if (!needs) return true;
  return (
    (needs.features ?? []).every((key) => input.isFeatureEnabled(key)) &&
    (needs.staffArea === undefined || staffCan(input.staff, needs.staffArea)) &&
    (needs.staffRole === undefined || input.staff.role === needs.staffRole)
  );
}

function entryFrom(spec: SidebarEntrySpec, base: string, input: SidebarInput): SidebarEntry {
  if (spec.kind === "section") {
    return {
      kind: "section",
      label: spec.label,
      icon: spec.icon,
      basePath: `${base}${spec.basePath}`,
      children: spec.children
        .filter((child) => meets(child.needs, input))
        .map((child) => ({ label: child.label, to: `${base}${child.to}`, icon: child.icon })),
    };
  }
  const item: SidebarItem = {
    kind: "item",
    label: spec.label,
    to: `${base}${spec.to}`,
    icon: spec.icon,
    exact: spec.exact ?? false,
  };
  if (spec.badge === "unreadMessages" && input.totalUnread > 0) item.badge = input.totalUnread;
  return item;
}

/**
 * The sidebar's entries for the current organization, its features, the unread total and the
 * staff profile, from the entries every feature declares, in their order.
 */
export function buildSidebar(
  input: SidebarInput,
  specs: readonly SidebarEntrySpec[] = SIDEBAR_ENTRIES,
): SidebarEntry[] {
  return specs.flatMap((spec) => {
    const base = scopeBase(spec.scope, input);
    return base === null || !meets(spec.needs, input) ? [] : [entryFrom(spec, base, input)];
  });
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
