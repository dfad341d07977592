/**
 * The root of every worship query key: each area's keys hang below its organization, so answers
 * of one organization never show in another's screens.
 */
export const worshipKeys = {
  all: ["worship"] as const,
  organization: (orgId: string) => [...worshipKeys.all, orgId] as const,
};
