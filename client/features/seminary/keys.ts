/**
 * The root of every seminary query key: each area's keys hang below its organization, so answers
 * of one organization never show in another's screens.
 */
export const seminaryKeys = {
  all: ["seminary"] as const,
  organization: (orgId: string) => [...seminaryKeys.all, orgId] as const,
};
