import {
  createContext,
  type ReactNode,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import type { FeatureKey } from "../../lib/contract/features";
import { chooseCurrentOrganization } from "./choice";
import { isFeatureOn } from "./features";
import { readStoredOrgId, writeStoredOrgId } from "./storage";
import type { Organization } from "./types";

export interface OrganizationContextValue {
  organizations: Organization[];
  currentOrg: Organization | null;
  isLoading: boolean;
  setCurrentOrg: (org: Organization) => void;
  /** Loads the list again and re-applies the choice rule. */
  refetch: () => Promise<void>;
  isFeatureEnabled: (key: FeatureKey) => boolean;
}

const OrganizationContext = createContext<OrganizationContextValue | null>(null);

export interface OrganizationStateProviderProps {
  /** The signed-in user's id, or null while signed out; a new id loads the list again. */
  userId: string | null;
  loadOrganizations: () => Promise<Organization[]>;
  storage: Storage | undefined;
  children: ReactNode;
}

/** Holds the user's organizations and the current one, given who is signed in. */
export function OrganizationStateProvider({
  userId,
  loadOrganizations,
  storage,
  children,
}: OrganizationStateProviderProps) {
  const [organizations, setOrganizations] = useState<Organization[]>([]);
  const [currentOrg, setCurrent] = useState<Organization | null>(null);
  const [isLoading, setIsLoading] = useState(false);
  // Only the newest load may apply its answer (a sign-out or a second refetch overtakes older ones).
  const generation = useRef(0);

  const load = useCallback(async () => {
    const mine = ++generation.current;
    setIsLoading(true);
    try {
      const list = await loadOrganizations();
      if (mine !== generation.current) return;
      const choice = chooseCurrentOrganization(list, readStoredOrgId(storage));
      if (choice.stored.kind === "set") writeStoredOrgId(storage, choice.stored.id);
      if (choice.stored.kind === "remove") writeStoredOrgId(storage, null);
      setOrganizations(list);
      setCurrent(choice.current);
    } catch {
      // A failed list leaves no organizations and every feature off; the stored id stays.
      if (mine !== generation.current) return;
      setOrganizations([]);
      setCurrent(null);
    } finally {
      if (mine === generation.current) setIsLoading(false);
    }
  }, [loadOrganizations, storage]);

  useEffect(() => {
    if (userId !== null) {
      void load();
      return;
    }
    generation.current += 1;
    setOrganizations([]);
    setCurrent(null);
    setIsLoading(false);
  }, [userId, load]);

  const setCurrentOrg = useCallback(
    (org: Organization) => {
      setCurrent(org);
      writeStoredOrgId(storage, org.id);
    },
    [storage],
  );

  const refetch = useCallback(() => (userId === null ? Promise.resolve() : load()), [userId, load]);

  const value = useMemo<OrganizationContextValue>(
    () => ({
      organizations,
      currentOrg,
      isLoading,
      setCurrentOrg,
      refetch,
      isFeatureEnabled: (key) => isFeatureOn(currentOrg, key),
    }),
    [organizations, currentOrg, isLoading, setCurrentOrg, refetch],
  );
  return <OrganizationContext.Provider value={value}>{children}</OrganizationContext.Provider>;
}

export function useOrganization(): OrganizationContextValue {
  const value = useContext(OrganizationContext);
  if (!value) throw new Error("useOrganization must be used inside OrganizationProvider");
  return value;
}
