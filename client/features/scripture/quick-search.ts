import { BIBLE_BOOKS, type BibleBook } from "./books";
import { filterBooks } from "./filter-books";
import { type ParsedReference, parseReference } from "./reference";

export interface QuickSearchResult {
  reference: ParsedReference | undefined;
  suggestions: BibleBook[];
}

/** What the quick reference search offers for a typed text. */
export function quickSearch(text: string): QuickSearchResult {
  const trimmed = text.trim();
  const reference = trimmed === "" ? undefined : parseReference(text);
  const firstWord = trimmed.split(/\s/, 1)[0] ?? "";
  return { reference, suggestions: filterBooks(firstWord, BIBLE_BOOKS) };
}

/** The reference row's first line, e.g. «1-juan 3:16» or «juan 3». */
export function referenceLine(reference: ParsedReference): string {
  let line = `${reference.bookId} ${reference.chapter}`;
  if (reference.verseStart > 1) line += `:${reference.verseStart}`;
  if (reference.verseEnd !== undefined) line += `-${reference.verseEnd}`;
  return line;
}
