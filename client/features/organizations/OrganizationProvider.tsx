import { type ReactNode, useCallback } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { useAuth } from "../auth";
import { OrganizationStateProvider } from "./OrganizationContext";

function windowStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

/** The organization context of the signed-in user of this window. */
export function OrganizationProvider({ children }: { children: ReactNode }) {
  const { user } = useAuth();
  const api = useApiClient();
  // The organization calls load with the first list, after sign-in, not with the sign-in screen.
  const loadOrganizations = useCallback(async () => (await import("./api")).fetchOrganizations(api), [api]);
  return (
    <OrganizationStateProvider
      userId={user?.id ?? null}
      loadOrganizations={loadOrganizations}
      storage={windowStorage()}
    >
      {children}
    </OrganizationStateProvider>
  );
}
