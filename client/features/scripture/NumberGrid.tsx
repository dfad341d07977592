interface NumberGridProps {
  heading: string;
  count: number;
  columnsClass: string;
  selected: number | undefined;
  onSelect: (n: number) => void;
}

/** Numbered buttons 1…count; the selected one filled amber. */
function NumberGrid({ heading, count, columnsClass, selected, onSelect }: NumberGridProps) {
  return (
    <section aria-label={heading} className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-stone-700">{heading}</h3>
      <div className={`grid gap-1 ${columnsClass}`}>
        {Array.from({ length: count }, (_, i) => i + 1).map((n) => (
          <button
            key={n}
            type="button"
            aria-pressed={n === selected}
            onClick={() => onSelect(n)}
            className={`rounded py-1 text-sm ${
              n === selected
                ? "bg-amber-500 font-semibold text-white"
                : "bg-stone-100 text-stone-700 hover:bg-stone-200"
            }`}
          >
            {n}
          </button>
        ))}
      </div>
    </section>
  );
}

interface ChapterGridProps {
  bookName: string;
  chapters: number;
  selected: number | undefined;
  onSelect: (chapter: number) => void;
}

export function ChapterGrid({ bookName, chapters, selected, onSelect }: ChapterGridProps) {
  return (
    <NumberGrid
      heading={`${bookName} — Capítulos`}
      count={chapters}
      columnsClass="grid-cols-9"
      selected={selected}
      onSelect={onSelect}
    />
  );
}

interface VerseGridProps {
  verses: number;
  selected: number | undefined;
  onSelect: (verse: number) => void;
}

export function VerseGrid({ verses, selected, onSelect }: VerseGridProps) {
  return (
    <NumberGrid
      heading="Versículos"
      count={verses}
      columnsClass="grid-cols-7"
      selected={selected}
      onSelect={onSelect}
    />
  );
}
