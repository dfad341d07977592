import { createContext, type ReactNode, useContext, useId } from "react";
import { createPortal } from "react-dom";

// The element the page frame keeps for a side column; null until the frame has drawn it, and
// undefined outside any frame.
const SideColumnSlotContext = createContext<HTMLElement | null | undefined>(undefined);

/** Given by the page frame: where the side columns of the screens inside it are drawn. */
export function SideColumnSlot({ element, children }: { element: HTMLElement | null; children: ReactNode }) {
  return <SideColumnSlotContext.Provider value={element}>{children}</SideColumnSlotContext.Provider>;
}

export interface SideColumnProps {
  title: ReactNode;
  /** Beside the column's heading (a small button, say). */
  titleAside?: ReactNode;
  children: ReactNode;
}

/**
 * A screen's own column, 18rem wide, between the application's sidebar and the page, scrolling on
 * its own. The screen keeps it among its own elements, so the column shares the screen's state;
 * the frame decides where it is drawn. Outside a frame it is drawn in place.
 */
export function SideColumn({ title, titleAside, children }: SideColumnProps) {
  const slot = useContext(SideColumnSlotContext);
  const headingId = useId();
  const column = (
    <aside
      aria-labelledby={headingId}
      className="flex w-72 shrink-0 flex-col gap-3 overflow-y-auto border-r border-stone-200 bg-white p-4"
    >
      <div className="flex items-center justify-between gap-2">
        <h2 id={headingId} className="text-sm font-semibold tracking-wide text-stone-700 uppercase">
          {title}
        </h2>
        {titleAside}
      </div>
      {children}
    </aside>
  );
  if (slot === undefined) return column;
  return slot === null ? null : createPortal(column, slot);
}
