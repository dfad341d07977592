import { useQuery } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useEffect, useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { Alert, Button, StatusLine } from "../../ui";
import { useAuth } from "../auth";
import { chapterQuery } from "./api";
import { CrossReferencePanel } from "./CrossReferencePanel";
import { ChapterNotes } from "./marks/ChapterNotes";
import { tintOf } from "./marks/highlight-colors";
import { useChapterMarks } from "./marks/use-chapter-marks";
import { VerseActionPopover } from "./marks/VerseActionPopover";
import { ParallelColumn } from "./ParallelColumn";
import { AMBER_FILL, AMBER_TEXT } from "./tones";
import type { ReadingVersions } from "./use-reading-versions";
import { useWideWindow } from "./use-wide-window";
import { VerseText } from "./VerseText";
import { VersionSelector } from "./VersionSelector";

const ACTIVE_VERSE_MS = 2000;

interface ReadingPaneProps {
  bookId: string;
  chapter: number;
  targetVerse: number | undefined;
  onStepChapter: (chapter: number) => void;
  onVerseCount: (count: number) => void;
  /** The workspace's choice of versions, which outlives the pane. */
  versions: ReadingVersions;
}

/**
 * One chapter in the chosen version, optionally beside a second version, with cross-references;
 * for a signed-in reader, with their highlights and annotations.
 */
export function ReadingPane({
  bookId,
  chapter,
  targetVerse,
  onStepChapter,
  onVerseCount,
  versions,
}: ReadingPaneProps) {
  const api = useApiClient();
  const wide = useWideWindow();
  const { primary, parallel, parallelOn, choosePrimary, chooseParallel, toggleParallel } = versions;
  const [activeVerse, setActiveVerse] = useState<number>();
  const [crossReferenceVerse, setCrossReferenceVerse] = useState<number>();
  const [editingVerse, setEditingVerse] = useState<number>();
  // The text card, which places the verse action popover; state, so the popover follows it.
  const [card, setCard] = useState<HTMLElement | null>(null);
  const { isAuthenticated } = useAuth();
  const navigate = useNavigate();
  const marks = useChapterMarks(bookId, chapter, isAuthenticated);

  const text = useQuery({
    ...chapterQuery(api, bookId, chapter, primary ?? ""),
    enabled: primary !== undefined && chapter >= 1,
  });

  const verseCount = text.data?.verses.length ?? 0;
  useEffect(() => {
    if (verseCount > 0) onVerseCount(verseCount);
  }, [verseCount, onVerseCount]);

  // Another passage: nothing selected carries over.
  // biome-ignore lint/correctness/useExhaustiveDependencies: runs on purpose when the passage changes
  useEffect(() => {
    setActiveVerse(undefined);
    setCrossReferenceVerse(undefined);
    setEditingVerse(undefined);
  }, [bookId, chapter]);

  // Bring the target verse into view and mark it for two seconds.
  const loaded = text.data;
  useEffect(() => {
    if (targetVerse === undefined || !loaded || !loaded.verses.some((v) => v.verse === targetVerse)) return;
    document
      .querySelector(`[data-verse="${targetVerse}"]`)
      ?.scrollIntoView?.({ behavior: "smooth", block: "center" });
    setActiveVerse(targetVerse);
    const timer = window.setTimeout(() => setActiveVerse(undefined), ACTIVE_VERSE_MS);
    return () => window.clearTimeout(timer);
  }, [targetVerse, loaded]);

  if (primary === undefined || text.isPending) {
    return <StatusLine spinner="large" label="Cargando" className="py-16" />;
  }
  if (text.isError) return <Alert variant="error">Error al cargar el capítulo</Alert>;

  const chapterText = text.data;
  const selectVerse = (verse: number) => {
    setActiveVerse((current) => (current === verse ? undefined : verse));
    setCrossReferenceVerse(verse);
  };
  const showParallel = wide && parallelOn && parallel !== undefined && parallel !== primary;

  return (
    <article className="flex flex-col gap-4">
      <header className="flex flex-wrap items-center gap-2">
        <h2 className="mr-2 text-xl font-semibold text-stone-900">
          {chapterText.book.name} <span className={AMBER_TEXT}>{chapterText.chapter}</span>
        </h2>
        <VersionSelector value={primary} onChange={choosePrimary} />
        <button
          type="button"
          aria-label="Modo paralelo"
          aria-pressed={parallelOn}
          onClick={toggleParallel}
          className={`rounded-full border px-3 py-1 text-xs font-semibold ${
            parallelOn ? `border-transparent ${AMBER_FILL}` : "border-stone-300 bg-white text-stone-700"
          }`}
        >
          Paralelo
        </button>
        {parallelOn && parallel !== undefined && (
          <VersionSelector value={parallel} onChange={chooseParallel} />
        )}
      </header>

      <div className="flex gap-6">
        <div className="flex min-w-0 flex-1 gap-6">
          <section
            ref={setCard}
            aria-label="Texto del capítulo"
            className="relative min-w-0 flex-1 font-serif text-[1.1rem] leading-[1.85] text-stone-900"
          >
            {chapterText.verses.map((v) => {
              const color = marks.colors.get(v.verse);
              return (
                <span key={v.verse}>
                  <VerseText
                    verse={v.verse}
                    text={v.text}
                    highlightColor={color === undefined ? undefined : tintOf(color)}
                    hasAnnotation={marks.notes.has(v.verse)}
                    active={activeVerse === v.verse}
                    onSelect={selectVerse}
                  />{" "}
                </span>
              );
            })}
            {activeVerse !== undefined && card !== null && (
              <VerseActionPopover
                verse={activeVerse}
                color={marks.colors.get(activeVerse)}
                signedIn={isAuthenticated}
                card={card}
                onHighlight={(color) => marks.highlightChanges.set.mutate({ verse: activeVerse, color })}
                onRemoveHighlight={() => marks.highlightChanges.remove.mutate(activeVerse)}
                onAnnotate={() => setEditingVerse(activeVerse)}
                onSaveToCollection={() => void navigate({ to: "/bible/collections" })}
                onClose={() => setActiveVerse(undefined)}
              />
            )}
          </section>
          {showParallel && (
            <ParallelColumn
              bookId={bookId}
              chapter={chapter}
              primaryVersion={primary}
              parallelVersion={parallel}
            />
          )}
        </div>
        {wide && crossReferenceVerse !== undefined && (
          <CrossReferencePanel
            bookId={bookId}
            chapter={chapter}
            verse={crossReferenceVerse}
            onClose={() => setCrossReferenceVerse(undefined)}
          />
        )}
      </div>

      {isAuthenticated && <ChapterNotes marks={marks} editingVerse={editingVerse} onEdit={setEditingVerse} />}

      <nav className="flex justify-between">
        {chapter > 1 ? (
          <Button variant="secondary" onClick={() => onStepChapter(chapter - 1)}>
            {`Capítulo ${chapter - 1}`}
          </Button>
        ) : (
          <span />
        )}
        {chapter < chapterText.totalChapters && (
          <Button variant="secondary" onClick={() => onStepChapter(chapter + 1)}>
            {`Capítulo ${chapter + 1}`}
          </Button>
        )}
      </nav>
    </article>
  );
}
