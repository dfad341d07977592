import type { Organization } from "./types";

/** What to do with the stored organization id after choosing. */
export type StoredIdChange = { kind: "keep" } | { kind: "set"; id: string } | { kind: "remove" };

export interface Choice {
  current: Organization | null;
  stored: StoredIdChange;
}

/**
 * Picks the current organization from a freshly loaded list: the stored one while it is still
 * listed, else the first (remembered from now on), else none (and the stored id is forgotten).
 */
export function chooseCurrentOrganization(
  organizations: readonly Organization[],
  storedId: string | null,
): Choice {
  const remembered = storedId === null ? undefined : organizations.find((org) => org.id === storedId);
  if (remembered) return { current: remembered, stored: { kind: "keep" } };
  const first = organizations[0];
  if (first) return { current: first, stored: { kind: "set", id: first.id } };
  return { current: null, stored: { kind: "remove" } };
}
