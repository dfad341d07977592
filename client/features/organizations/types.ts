import type { FeatureMap } from "../../lib/contract/features";
import { ORGANIZATION_ROLES, type OrganizationRole } from "../../lib/contract/roles";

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

/** A member as the organization's member list gives it; `id` is the user's id. */
export interface Member {
  id: string;
  firstName: string;
  lastName: string;
  email: string;
  role: string;
}

/** Whether `role` is at least `minimum` on the role ladder; unknown roles rank below every known one. */
export function hasRoleAtLeast(role: string | undefined, minimum: OrganizationRole): boolean {
  const rank = ORGANIZATION_ROLES.indexOf(role as OrganizationRole);
  return rank >= 0 && rank >= ORGANIZATION_ROLES.indexOf(minimum);
}
