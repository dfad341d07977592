import type { BibleBook } from "./books";
import { normalizeBookKey } from "./reference";

/** Book suggestions for a typed word, in table order; a blank word gives the first eight. */
export function filterBooks(query: string, books: readonly BibleBook[]): BibleBook[] {
  const wanted = normalizeBookKey(query);
  if (wanted === "") return books.slice(0, 8);
  return books.filter((book) => {
    // A name that starts with the word also contains it, so one test covers both.
    return normalizeBookKey(book.name).includes(wanted) || book.abbreviation.toLowerCase().startsWith(wanted);
  });
}
