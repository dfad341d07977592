import { type CSSProperties, useEffect, useLayoutEffect, useRef, useState } from "react";
import { Icon } from "../../../ui";
import { HIGHLIGHT_COLORS, type HighlightColor } from "./highlight-colors";
import { popoverPosition } from "./popover-position";

export interface VerseActionPopoverProps {
  verse: number;
  color: HighlightColor | undefined;
  signedIn: boolean;
  /** The chapter's text card, which holds the verse and places the popover. */
  card: HTMLElement;
  onHighlight: (color: HighlightColor) => void;
  onRemoveHighlight: () => void;
  onAnnotate: () => void;
  onSaveToCollection: () => void;
  onClose: () => void;
}

const ROW =
  "flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-left text-sm text-stone-800 hover:bg-stone-100";

/** The actions on the selected verse: highlight in a colour, annotate, keep in a collection. */
export function VerseActionPopover({
  verse,
  color,
  signedIn,
  card,
  onHighlight,
  onRemoveHighlight,
  onAnnotate,
  onSaveToCollection,
  onClose,
}: VerseActionPopoverProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ top: number; left: number }>();
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useLayoutEffect(() => {
    const element = card.querySelector(`[data-verse="${verse}"]`);
    const width = ref.current?.offsetWidth ?? 0;
    if (element)
      setPosition(popoverPosition(element.getBoundingClientRect(), card.getBoundingClientRect(), width));
  }, [card, verse]);

  // A press outside (the verse itself aside, which toggles it) or Escape closes it.
  useEffect(() => {
    const onPointerDown = (event: MouseEvent) => {
      const target = event.target as Node;
      if (ref.current?.contains(target) || card.querySelector(`[data-verse="${verse}"]`)?.contains(target))
        return;
      onCloseRef.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onCloseRef.current();
    };
    document.addEventListener("mousedown", onPointerDown);
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("mousedown", onPointerDown);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, [card, verse]);

  const act = (action: () => void) => () => {
    onClose();
    action();
  };

  return (
    <div
      ref={ref}
      role="dialog"
      aria-label={`Acciones para versículo ${verse}`}
      style={position}
      className="absolute z-20 w-64 rounded-xl border border-stone-200 bg-white p-3 font-sans text-sm shadow-lg"
    >
      {signedIn ? (
        <div className="flex flex-col gap-2">
          <div className="flex items-center gap-2">
            {HIGHLIGHT_COLORS.map((entry) => (
              <button
                key={entry.value}
                type="button"
                title={entry.label}
                aria-label={`Resaltar ${entry.label}`}
                aria-pressed={color === entry.value}
                onClick={act(() => onHighlight(entry.value))}
                style={{ "--swatch": entry.swatch, "--swatch-hover": entry.swatchHover } as CSSProperties}
                className={`h-7 w-7 rounded-full bg-[var(--swatch)] hover:bg-[var(--swatch-hover)] ${
                  color === entry.value ? "ring-2 ring-stone-900 ring-offset-2" : ""
                }`}
              />
            ))}
            {color !== undefined && (
              <button
                type="button"
                title="Quitar resaltado"
                aria-label="Quitar resaltado"
                onClick={act(onRemoveHighlight)}
                className="ml-auto rounded-full p-1 text-stone-600 hover:bg-stone-100 hover:text-stone-900"
              >
                <Icon name="close" size={16} />
              </button>
            )}
          </div>
          <div className="flex flex-col border-t border-stone-200 pt-2">
            <button type="button" className={ROW} onClick={act(onAnnotate)}>
              <Icon name="pencil" size={16} />
              Anotar
            </button>
            <button type="button" className={ROW} onClick={act(onSaveToCollection)}>
              <Icon name="bookmark" size={16} />
              Guardar en colección
            </button>
          </div>
        </div>
      ) : (
        <p className="text-stone-700">Inicia sesión para resaltar, anotar y guardar versículos</p>
      )}
    </div>
  );
}
