// The organization role ladder as the client reads it.
import catalogue from "@contract/roles.json";

// Written out because a type cannot come from JSON; contract.test.ts checks that the catalogue's
// ladder is exactly this one, lowest first.
export const ORGANIZATION_ROLES = ["viewer", "member", "contributor", "manager", "admin"] as const;

export type OrganizationRole = (typeof ORGANIZATION_ROLES)[number];

/** The roles offered when adding a member, lowest first, with their labels. */
export const MEMBER_ROLE_OPTIONS = catalogue.ladder as ReadonlyArray<{
  value: OrganizationRole;
  label: string;
}>;

export const DEFAULT_MEMBER_ROLE = catalogue.defaultForNewMember as OrganizationRole;
