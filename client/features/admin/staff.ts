import type { StaffArea } from "../../lib/manifest/sidebar";

/** The signed-in user's platform staff profile (GET /api/admin/me). */
export interface StaffProfile {
  isStaff: boolean;
  role: string | null;
  areas: string[];
}

export const NOT_STAFF: StaffProfile = { isStaff: false, role: null, areas: [] };

/** Reads the answer's `data` defensively: anything unexpected counts as not staff. */
export function staffProfileFrom(data: unknown): StaffProfile {
  if (data === null || typeof data !== "object") return NOT_STAFF;
  const record = data as Record<string, unknown>;
  if (record.isStaff !== true) return NOT_STAFF;
  return {
    isStaff: true,
    role: typeof record.role === "string" ? record.role : null,
    areas: Array.isArray(record.areas) ? record.areas.filter((a): a is string => typeof a === "string") : [],
  };
}

export function staffCan(profile: StaffProfile, area: StaffArea): boolean {
  return profile.isStaff && profile.areas.includes(area);
}
