// The current organization survives restarts in the web view's storage. Unreadable or refusing
// storage only costs the memory of the choice, never the session.
export const CURRENT_ORG_KEY = "orvanta_current_org_id";

export function readStoredOrgId(storage: Storage | undefined): string | null {
  try {
    return storage?.getItem(CURRENT_ORG_KEY) ?? null;
  } catch {
    return null;
  }
}

export function writeStoredOrgId(storage: Storage | undefined, id: string | null): void {
  try {
    if (id === null) storage?.removeItem(CURRENT_ORG_KEY);
    else storage?.setItem(CURRENT_ORG_KEY, id);
  } catch {
    // Nothing to do: the choice still holds for this window.
  }
}
