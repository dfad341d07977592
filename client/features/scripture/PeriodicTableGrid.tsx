import { BookCell } from "./BookCell";
import { BIBLE_BOOKS, BOOK_CATEGORIES, BOOK_CATEGORY_KEYS } from "./books";
import { useRovingGrid } from "./use-roving-grid";

const COLUMNS = 11;

interface PeriodicTableGridProps {
  selectedBookId: string | undefined;
  onSelect: (bookId: string) => void;
}

/** The category legend and the 66 book tiles in canonical order. */
export function PeriodicTableGrid({ selectedBookId, onSelect }: PeriodicTableGridProps) {
  const selectedIndex = BIBLE_BOOKS.findIndex((book) => book.id === selectedBookId);
  const cell = useRovingGrid(BIBLE_BOOKS.length, COLUMNS, selectedIndex < 0 ? undefined : selectedIndex);
  return (
    <div className="flex flex-col gap-3">
      <ul className="flex flex-wrap gap-x-3 gap-y-1 text-xs text-stone-600">
        {BOOK_CATEGORY_KEYS.map((key) => (
          <li key={key} className="flex items-center gap-1">
            <span
              aria-hidden="true"
              className={`inline-block h-2.5 w-2.5 rounded-full ${BOOK_CATEGORIES[key].dotClass}`}
            />
            {BOOK_CATEGORIES[key].label}
          </li>
        ))}
      </ul>
      <div className="grid grid-cols-11 gap-1">
        {BIBLE_BOOKS.map((book, index) => (
          <BookCell
            key={book.id}
            book={book}
            selected={book.id === selectedBookId}
            {...cell(index)}
            onSelect={onSelect}
          />
        ))}
      </div>
    </div>
  );
}
