import { type BibleBook, BOOK_CATEGORIES } from "./books";
import type { RovingCellProps } from "./use-roving-grid";

// A tile of a grid that moves the focus with the arrows takes that grid's cell props.
interface BookCellProps extends Partial<RovingCellProps> {
  book: BibleBook;
  selected: boolean;
  onSelect: (bookId: string) => void;
}

/** A book tile: abbreviation over name, coloured by the book's category. */
export function BookCell({ book, selected, onSelect, ...cell }: BookCellProps) {
  const category = BOOK_CATEGORIES[book.category];
  return (
    <button
      type="button"
      title={book.name}
      aria-pressed={selected}
      {...cell}
      onClick={() => onSelect(book.id)}
      className={`flex min-w-0 flex-col items-center justify-center rounded px-0.5 py-1.5 transition-transform ${category.tileClass} ${
        selected ? `z-10 scale-110 ring-2 ${category.ringClass}` : "hover:brightness-110"
      }`}
    >
      <span className="text-xs font-bold">{book.abbreviation}</span>
      <span className="w-full truncate text-center text-[0.55rem] leading-tight">{book.name}</span>
    </button>
  );
}
