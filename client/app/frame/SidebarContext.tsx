import { createContext, type ReactNode, useCallback, useContext, useMemo, useState } from "react";

export const SIDEBAR_KEY = "orvanta-sidebar";

export interface SidebarContextValue {
  isCollapsed: boolean;
  toggleCollapse: () => void;
}

const SidebarContext = createContext<SidebarContextValue | null>(null);

/** Anything but a stored "collapsed" (nothing, garbage, unreadable storage) means expanded. */
export function readCollapsed(storage: Storage | undefined): boolean {
  try {
    return storage?.getItem(SIDEBAR_KEY) === "collapsed";
  } catch {
    return false;
  }
}

function writeCollapsed(storage: Storage | undefined, collapsed: boolean): void {
  try {
    storage?.setItem(SIDEBAR_KEY, collapsed ? "collapsed" : "expanded");
  } catch {
    // The state still holds for this window.
  }
}

function windowStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export function SidebarProvider({
  children,
  storage = windowStorage(),
}: {
  children: ReactNode;
  storage?: Storage;
}) {
  const [isCollapsed, setCollapsed] = useState(() => readCollapsed(storage));
  // Written on change only: a window that never toggles leaves storage alone.
  const toggleCollapse = useCallback(() => {
    setCollapsed((collapsed) => {
      writeCollapsed(storage, !collapsed);
      return !collapsed;
    });
  }, [storage]);
  const value = useMemo(() => ({ isCollapsed, toggleCollapse }), [isCollapsed, toggleCollapse]);
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>;
}

export function useSidebar(): SidebarContextValue {
  const value = useContext(SidebarContext);
  if (!value) throw new Error("useSidebar must be used inside SidebarProvider");
  return value;
}
