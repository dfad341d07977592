import { type ReactNode, useCallback } from "react";
import { useApiClient } from "../api/ApiClientContext";
import { useAuth } from "../auth/AuthContext";
import { fetchOrganizations } from "./api";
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
  const loadOrganizations = useCallback(() => fetchOrganizations(api), [api]);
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
