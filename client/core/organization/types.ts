import type { FeatureMap } from "./features";

/** Membership roles, lowest first. */
export const ORGANIZATION_ROLES = ["viewer", "member", "contributor", "manager", "admin"] as const;
export type OrganizationRole = (typeof ORGANIZATION_ROLES)[number];

/** An organization as GET /api/organizations lists it; kept as received. */
export interface Organization {
  id: string;
  name: string;
  slug: string;
  description: string | null;
  logoUrl: string | null;
  enabledFeatures: FeatureMap | null;
  role: string;
}

/** Whether `role` is at least `minimum` on the role ladder; unknown roles rank below every known one. */
export function hasRoleAtLeast(role: string | undefined, minimum: OrganizationRole): boolean {
  const rank = ORGANIZATION_ROLES.indexOf(role as OrganizationRole);
  return rank >= 0 && rank >= ORGANIZATION_ROLES.indexOf(minimum);
}
