import type { ReactNode } from "react";
import { api } from "../api/instance";
import { useAuth } from "../auth/AuthContext";
import { fetchOrganizations } from "./api";
import { OrganizationStateProvider } from "./OrganizationContext";

const loadOrganizations = () => fetchOrganizations(api);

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
