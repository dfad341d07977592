import type { ReactNode } from "react";
import { ImpersonationBanner } from "./ImpersonationBanner";
import { Sidebar } from "./Sidebar";

export interface AppLayoutProps {
  children: ReactNode;
  /** A screen's own navigation column beside the main area (the Bible frame's, say). */
  contentSidebar?: ReactNode;
}

export function AppLayout({ children, contentSidebar }: AppLayoutProps) {
  return (
    <div className="flex h-screen overflow-hidden bg-stone-50 text-stone-900">
      <Sidebar />
      <div className="flex min-w-0 flex-1 flex-col">
        <ImpersonationBanner />
        <div className="flex min-h-0 flex-1">
          {contentSidebar ? (
            <aside className="w-72 shrink-0 overflow-y-auto border-r border-stone-200 bg-white">
              {contentSidebar}
            </aside>
          ) : null}
          <main className="min-w-0 flex-1 overflow-y-auto p-4 sm:p-6 lg:p-8">{children}</main>
        </div>
      </div>
    </div>
  );
}
