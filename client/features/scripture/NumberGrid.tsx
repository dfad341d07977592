import { AMBER_FILL } from "./tones";
import { useRovingGrid } from "./use-roving-grid";

// Written out whole so that the style sheet generator finds them.
const COLUMN_CLASSES = { 7: "grid-cols-7", 9: "grid-cols-9" } as const;

interface NumberGridProps {
  heading: string;
  count: number;
  columns: keyof typeof COLUMN_CLASSES;
  selected: number | undefined;
  onSelect: (n: number) => void;
}

/** Numbered buttons 1…count; the selected one filled amber. */
function NumberGrid({ heading, count, columns, selected, onSelect }: NumberGridProps) {
  const cell = useRovingGrid(count, columns, selected === undefined ? undefined : selected - 1);
  return (
    <section aria-label={heading} className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-stone-700">{heading}</h3>
      <div className={`grid gap-1 ${COLUMN_CLASSES[columns]}`}>
        {Array.from({ length: count }, (_, i) => i + 1).map((n) => (
          <button
            key={n}
            type="button"
            aria-pressed={n === selected}
            {...cell(n - 1)}
            onClick={() => onSelect(n)}
            className={`rounded py-1 text-sm ${
              n === selected
                ? `${AMBER_FILL} font-semibold`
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
      columns={9}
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
    <NumberGrid heading="Versículos" count={verses} columns={7} selected={selected} onSelect={onSelect} />
  );
}
