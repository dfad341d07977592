/** An item of a list grouped by book: a search hit or a concordance reference. */
interface InBook {
  bookId: string;
  bookName: string;
}

export interface BookGroup<T extends InBook> {
  bookId: string;
  bookName: string;
  items: T[];
}

/**
 * The items by book, in the server's order: a book's first item opens its group (and names it),
 * later items of that book join it wherever they stand. Nothing is sorted.
 */
export function groupByBook<T extends InBook>(items: readonly T[]): BookGroup<T>[] {
  const groups = new Map<string, BookGroup<T>>();
  for (const item of items) {
    const group = groups.get(item.bookId);
    if (group) group.items.push(item);
    else groups.set(item.bookId, { bookId: item.bookId, bookName: item.bookName, items: [item] });
  }
  return [...groups.values()];
}
