import type { ReactNode } from "react";
import { Icon } from "../../../ui";

/** A panel beside the thread with its heading and close button. */
export function SidePanel({
  title,
  onClose,
  children,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <section aria-label={title} className="flex w-full flex-col border-l border-stone-200 lg:w-72">
      <div className="flex items-center justify-between border-b border-stone-200 px-4 py-3">
        <h2 className="font-semibold text-stone-900">{title}</h2>
        <button type="button" aria-label="Cerrar" onClick={onClose} className="text-stone-600">
          <Icon name="close" size={16} />
        </button>
      </div>
      <div className="flex-1 overflow-y-auto p-4">{children}</div>
    </section>
  );
}
