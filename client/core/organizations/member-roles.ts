import type { OrganizationRole } from "../organization/types";

/** The roles offered when adding a member, lowest first, with their labels. */
export const MEMBER_ROLE_OPTIONS: ReadonlyArray<{ value: OrganizationRole; label: string }> = [
  { value: "viewer", label: "Viewer" },
  { value: "member", label: "Member" },
  { value: "contributor", label: "Contributor" },
  { value: "manager", label: "Manager" },
  { value: "admin", label: "Admin" },
];

export const DEFAULT_MEMBER_ROLE: OrganizationRole = "member";
