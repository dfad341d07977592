import { type ReactNode, useState } from "react";
import { SideColumnSlot } from "../../ui";
import { ImpersonationBanner } from "./ImpersonationBanner";
import { Sidebar } from "./Sidebar";

export interface AppLayoutProps {
  children: ReactNode;
}

/**
 * The page frame: the sidebar, and beside it the impersonation banner above a row of the screen's
 * own side column (when it draws one, with `SideColumn`) and the main area.
 */
export function AppLayout({ children }: AppLayoutProps) {
  const [sideColumn, setSideColumn] = useState<HTMLElement | null>(null);
  return (
    <div className="flex h-screen overflow-hidden bg-stone-50 text-stone-900">
      <Sidebar />
      <div className="flex min-w-0 flex-1 flex-col">
        <ImpersonationBanner />
        <div className="flex min-h-0 flex-1">
          {/* Takes no room of its own: a side column drawn into it is the row's first item. */}
          <div ref={setSideColumn} className="contents" />
          <main className="min-w-0 flex-1 overflow-y-auto p-4 sm:p-6 lg:p-8">
            <SideColumnSlot element={sideColumn}>{children}</SideColumnSlot>
          </main>
        </div>
      </div>
    </div>
  );
}
