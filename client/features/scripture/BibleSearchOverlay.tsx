import { type KeyboardEvent, useState } from "react";
import { quickSearch, referenceLine } from "./quick-search";
import { AMBER_FILL } from "./tones";
import { useWideWindow } from "./use-wide-window";

const MAX_ROWS = 8;

interface BibleSearchOverlayProps {
  onClose: () => void;
  /** Go to a passage; `verse` is set only for a start verse above 1. */
  onNavigate: (bookId: string, chapter: number, verse: number | undefined) => void;
}

/** The quick reference search: type «Juan 3:16» or a book name and jump there. */
export function BibleSearchOverlay({ onClose, onNavigate }: BibleSearchOverlayProps) {
  const wide = useWideWindow();
  const [text, setText] = useState("");
  const [highlight, setHighlight] = useState(0);
  // Read while rendering, before the field takes the focus: closing gives the focus back there.
  const [openedFrom] = useState(() => document.activeElement);
  const close = () => {
    if (openedFrom instanceof HTMLElement) openedFrom.focus();
    onClose();
  };
  const { reference, suggestions } = quickSearch(text);
  const rows = suggestions.slice(0, MAX_ROWS);

  const goToReference = () => {
    if (!reference) return;
    onNavigate(
      reference.bookId,
      reference.chapter,
      reference.verseStart > 1 ? reference.verseStart : undefined,
    );
    close();
  };
  const goToBook = (index: number) => {
    const book = rows[index] ?? rows[0];
    if (!book) return;
    onNavigate(book.id, 1, undefined);
    close();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      close();
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (reference) goToReference();
      else if (rows.length > 0) goToBook(highlight);
    } else if (event.key === "ArrowDown") {
      event.preventDefault();
      const last = reference ? 0 : Math.max(rows.length - 1, 0);
      setHighlight((h) => Math.min(h + 1, last));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight((h) => Math.max(h - 1, 0));
    }
  };

  return (
    <div className="fixed inset-0 z-50">
      <button
        type="button"
        aria-label="Cerrar búsqueda"
        onClick={close}
        className="absolute inset-0 h-full w-full cursor-default bg-stone-900/50"
      />
      <div
        role="dialog"
        aria-label="Búsqueda rápida"
        className="absolute left-1/2 top-[15%] w-[calc(100%-2rem)] max-w-lg -translate-x-1/2 overflow-hidden rounded-xl bg-white shadow-2xl"
      >
        <div className="flex items-center gap-2 border-b border-stone-200 px-4 py-3">
          <input
            // biome-ignore lint/a11y/noAutofocus: the overlay exists to take a typed reference at once
            autoFocus
            type="text"
            value={text}
            onChange={(event) => {
              setText(event.target.value);
              setHighlight(0);
            }}
            onKeyDown={onKeyDown}
            placeholder="Escribe una referencia... (ej. Juan 3:16)"
            aria-label="Referencia"
            className="min-w-0 flex-1 bg-transparent text-base text-stone-900 outline-none"
          />
          {wide && <kbd className="rounded border border-stone-300 px-1.5 text-xs text-stone-600">ESC</kbd>}
        </div>
        <div className="max-h-80 overflow-y-auto py-1">
          {reference ? (
            <button
              type="button"
              onClick={goToReference}
              className="flex w-full items-center gap-3 bg-amber-50 px-4 py-2 text-left"
            >
              <span className={`rounded px-2 py-0.5 text-xs font-bold ${AMBER_FILL}`}>Ir</span>
              <span className="flex flex-col">
                <span className="font-semibold text-stone-900">{referenceLine(reference)}</span>
                <span className="text-xs text-stone-600">Navegar a esta referencia</span>
              </span>
            </button>
          ) : rows.length > 0 ? (
            <ul>
              {rows.map((book, index) => (
                <li key={book.id}>
                  <button
                    type="button"
                    aria-current={index === highlight}
                    onClick={() => goToBook(index)}
                    onMouseEnter={() => setHighlight(index)}
                    className={`flex w-full items-center gap-3 px-4 py-2 text-left text-sm ${
                      index === highlight ? "bg-amber-50" : ""
                    }`}
                  >
                    <span className="w-10 font-bold text-stone-700">{book.abbreviation}</span>
                    <span className="flex-1 text-stone-900">{book.name}</span>
                    <span className="text-xs text-stone-600">{`${book.chapters} cap.`}</span>
                  </button>
                </li>
              ))}
            </ul>
          ) : (
            text.trim() !== "" && (
              <p className="px-4 py-3 text-sm text-stone-600">No se encontraron resultados</p>
            )
          )}
        </div>
        <p className="border-t border-stone-200 px-4 py-2 text-xs text-stone-600">
          Escribe un libro, capítulo o referencia completa. Usa las flechas para navegar y Enter para
          seleccionar.
        </p>
      </div>
    </div>
  );
}
