import { useNavigate } from "@tanstack/react-router";
import { useCallback, useEffect, useRef, useState } from "react";
import { BibleSearchOverlay } from "./BibleSearchOverlay";
import { getBookById } from "./books";
import { ChapterGrid, VerseGrid } from "./NumberGrid";
import { PeriodicTableGrid } from "./PeriodicTableGrid";
import { ReadingPane } from "./ReadingPane";
import { useReadingVersions } from "./use-reading-versions";
import { useWideWindow } from "./use-wide-window";

type Panel = "navigation" | "reading";

interface BibleWorkspaceProps {
  initialBookId?: string;
  initialChapter?: number;
  initialVerse?: number;
}

/** Whether a key press lands in something that takes typed text or choices. */
function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.isContentEditable ||
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement
  );
}

/** Navigation (book, chapter and verse grids) beside the reading pane, with the quick search. */
export function BibleWorkspace({ initialBookId, initialChapter, initialVerse }: BibleWorkspaceProps) {
  const navigate = useNavigate();
  const wide = useWideWindow();
  const [bookId, setBookId] = useState(initialBookId);
  const [chapter, setChapter] = useState(initialChapter);
  const [targetVerse, setTargetVerse] = useState(initialVerse);
  const [searchOpen, setSearchOpen] = useState(false);
  const [verseCount, setVerseCount] = useState(0);
  const [panel, setPanel] = useState<Panel>(initialBookId && initialChapter ? "reading" : "navigation");

  const showAddress = useCallback(
    (book: string, ch: number, verse: number | undefined) => {
      void navigate({
        to: "/bible/$bookId/$chapter",
        params: { bookId: book, chapter: String(ch) },
        search: verse === undefined ? {} : { verse },
        replace: true,
      });
    },
    [navigate],
  );

  // The route moved to another passage by itself (a cross-reference link): follow it.
  const routeSeen = useRef({ initialBookId, initialChapter, initialVerse });
  useEffect(() => {
    const seen = routeSeen.current;
    if (
      seen.initialBookId === initialBookId &&
      seen.initialChapter === initialChapter &&
      seen.initialVerse === initialVerse
    )
      return;
    routeSeen.current = { initialBookId, initialChapter, initialVerse };
    if (bookId === initialBookId && chapter === initialChapter && targetVerse === initialVerse) return;
    if (bookId !== initialBookId || chapter !== initialChapter) setVerseCount(0);
    setBookId(initialBookId);
    setChapter(initialChapter);
    setTargetVerse(initialVerse);
    setPanel("reading");
  }, [initialBookId, initialChapter, initialVerse, bookId, chapter, targetVerse]);

  // Space anywhere outside a text field opens the quick search instead of scrolling.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== " " || event.defaultPrevented || searchOpen || isTypingTarget(event.target)) return;
      event.preventDefault();
      setSearchOpen(true);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [searchOpen]);

  const book = bookId ? getBookById(bookId) : undefined;
  const reading = bookId !== undefined && chapter !== undefined && chapter >= 1;
  const versions = useReadingVersions(reading);

  const selectBook = (id: string) => {
    setBookId(id);
    setChapter(undefined);
    setTargetVerse(undefined);
    setVerseCount(0);
    setPanel("navigation");
  };
  const selectChapter = (ch: number) => {
    if (!bookId) return;
    setChapter(ch);
    setTargetVerse(undefined);
    setVerseCount(0);
    setPanel("reading");
    showAddress(bookId, ch, undefined);
  };
  const selectVerse = (verse: number) => {
    if (!bookId || !chapter) return;
    setTargetVerse(verse);
    setPanel("reading");
    showAddress(bookId, chapter, verse);
  };
  const stepChapter = (ch: number) => {
    if (!bookId) return;
    setChapter(ch);
    setTargetVerse(undefined);
    setVerseCount(0);
    showAddress(bookId, ch, undefined);
  };
  const goTo = (id: string, ch: number, verse: number | undefined) => {
    if (id !== bookId || ch !== chapter) setVerseCount(0);
    setBookId(id);
    setChapter(ch);
    setTargetVerse(verse);
    setPanel("reading");
    showAddress(id, ch, verse);
  };

  const openSearch = () => setSearchOpen(true);

  const navigation = (
    <section aria-label="Navegación" className="flex flex-col gap-4">
      <div className="flex items-center justify-between">
        <h2 className="text-lg font-semibold text-stone-900">Navegación</h2>
        <button
          type="button"
          onClick={openSearch}
          className="flex items-center gap-2 rounded-lg border border-stone-300 px-3 py-1 text-sm text-stone-700 hover:bg-stone-50"
        >
          Buscar <kbd className="rounded bg-stone-100 px-1 text-xs text-stone-600">Espacio</kbd>
        </button>
      </div>
      <PeriodicTableGrid selectedBookId={bookId} onSelect={selectBook} />
      {book && (
        <ChapterGrid
          bookName={book.name}
          chapters={book.chapters}
          selected={chapter}
          onSelect={selectChapter}
        />
      )}
      {book && chapter !== undefined && verseCount > 0 && (
        <VerseGrid verses={verseCount} selected={targetVerse} onSelect={selectVerse} />
      )}
    </section>
  );

  const readingPanel = (
    <section aria-label="Lectura" className="min-w-0">
      {reading ? (
        <ReadingPane
          bookId={bookId}
          chapter={chapter}
          targetVerse={targetVerse}
          onStepChapter={stepChapter}
          onVerseCount={setVerseCount}
          versions={versions}
        />
      ) : (
        <div className="flex flex-col items-center justify-center gap-2 py-16 text-center text-stone-600">
          <p className="text-base font-medium text-stone-700">Selecciona un libro y capítulo</p>
          <p className="text-sm">
            Presiona <kbd className="rounded border border-stone-300 px-1 text-xs">Espacio</kbd> para búsqueda
            rápida
          </p>
        </div>
      )}
    </section>
  );

  return (
    <div className="flex flex-col gap-4">
      {wide ? (
        <div className="grid grid-cols-5 gap-6">
          <div className="col-span-2">{readingPanel}</div>
          <div className="col-span-3">{navigation}</div>
        </div>
      ) : (
        <>
          <div className="flex items-center gap-2">
            <div role="tablist" className="flex gap-1">
              <button
                type="button"
                role="tab"
                aria-selected={panel === "navigation"}
                onClick={() => setPanel("navigation")}
                className={`rounded-lg px-3 py-1 text-sm ${panel === "navigation" ? "bg-stone-900 text-white" : "text-stone-700"}`}
              >
                Libros
              </button>
              {reading && (
                <button
                  type="button"
                  role="tab"
                  aria-selected={panel === "reading"}
                  onClick={() => setPanel("reading")}
                  className={`rounded-lg px-3 py-1 text-sm ${panel === "reading" ? "bg-stone-900 text-white" : "text-stone-700"}`}
                >
                  Lectura
                </button>
              )}
            </div>
            <button
              type="button"
              onClick={openSearch}
              className="ml-auto rounded-lg border border-stone-300 px-3 py-1 text-sm text-stone-700"
            >
              Buscar
            </button>
          </div>
          {panel === "reading" && reading ? readingPanel : navigation}
        </>
      )}
      {searchOpen && <BibleSearchOverlay onClose={() => setSearchOpen(false)} onNavigate={goTo} />}
    </div>
  );
}
