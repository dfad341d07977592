import type { IconName } from "../../ui";
import type { FeatureKey } from "../contract/features";

export const STAFF_AREAS = ["content", "organizations", "billing", "users", "moderation", "support"] as const;
export type StaffArea = (typeof STAFF_AREAS)[number];

/**
 * Who sees an entry and where its paths start:
 * - "everyone": always shown; paths as written;
 * - "organization": shown while an organization is current; paths are below /organizations/{id};
 * - "staff": shown to platform staff; paths as written.
 */
export type SidebarScope = "everyone" | "organization" | "staff";

/** What the viewer must have for an entry or a section child to show; every condition given must hold. */
export interface SidebarNeeds {
  /** Features of the current organization that must all be on. */
  features?: readonly FeatureKey[];
  /** A platform staff area the user must hold. */
  staffArea?: StaffArea;
  /** The platform staff role the user must have. */
  staffRole?: string;
}

export interface SidebarLinkSpec {
  label: string;
  /** The target; in the organization scope, relative to the organization's path ("/chat"). */
  to: string;
  icon: IconName;
  needs?: SidebarNeeds;
}

interface Placement {
  /**
   * Place in the sidebar, lowest first. Entries come from many features, so each states its own
   * place; no two entries share one.
   */
  order: number;
  scope: SidebarScope;
  needs?: SidebarNeeds;
}

export interface SidebarItemSpec extends SidebarLinkSpec, Placement {
  kind: "item";
  /** Active only on its own path, not below it. */
  exact?: boolean;
  /** Shows the current organization's total of unread messages while above 0. */
  badge?: "unreadMessages";
}

export interface SidebarSectionSpec extends Placement {
  kind: "section";
  label: string;
  icon: IconName;
  /** Where the section's paths begin; relative in the organization scope, like `to`. */
  basePath: string;
  children: readonly SidebarLinkSpec[];
}

/** A sidebar entry as a feature declares it; the frame turns it into what it draws. */
export type SidebarEntrySpec = SidebarItemSpec | SidebarSectionSpec;
