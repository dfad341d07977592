import { type ReactNode, useId } from "react";

export interface SidePanelLayoutProps {
  title: ReactNode;
  /** Beside the panel's heading (a small button, say). */
  titleAside?: ReactNode;
  panel: ReactNode;
  children: ReactNode;
}

/**
 * A screen with its own 18rem column between the application's sidebar and the page: the page
 * frame's padding is taken back so the column runs along the sidebar, and it stays in view while
 * the page scrolls.
 */
export function SidePanelLayout({ title, titleAside, panel, children }: SidePanelLayoutProps) {
  const headingId = useId();
  return (
    <div className="-m-4 flex min-h-[calc(100%+2rem)] sm:-m-6 sm:min-h-[calc(100%+3rem)] lg:-m-8 lg:min-h-[calc(100%+4rem)]">
      <aside aria-labelledby={headingId} className="w-72 shrink-0 border-r border-stone-200 bg-white">
        <div className="sticky top-0 flex max-h-screen flex-col gap-3 overflow-y-auto p-4">
          <div className="flex items-center justify-between gap-2">
            <h2 id={headingId} className="text-sm font-semibold tracking-wide text-stone-700 uppercase">
              {title}
            </h2>
            {titleAside}
          </div>
          {panel}
        </div>
      </aside>
      <div className="min-w-0 flex-1 p-4 sm:p-6 lg:p-8">{children}</div>
    </div>
  );
}
