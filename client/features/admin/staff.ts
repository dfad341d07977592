import type { StaffArea } from "../../lib/manifest/sidebar";

/** The signed-in user's platform staff profile (GET /api/admin/me). */
export interface StaffProfile {
  isStaff: boolean;
  role: string | null;
  areas: string[];
}

export const NOT_STAFF: StaffProfile = { isStaff: false, role: null, areas: [] };

export function staffCan(profile: StaffProfile, area: StaffArea): boolean {
  return profile.isStaff && profile.areas.includes(area);
}
