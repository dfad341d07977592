import { BOOK_ALIASES } from "./aliases";

export interface ParsedReference {
  bookId: string;
  chapter: number;
  verseStart: number;
  verseEnd?: number;
}

export interface ReferenceMatch {
  match: string;
  parsed: ParsedReference;
  /** Offsets in the searched text; `end` is exclusive. */
  start: number;
  end: number;
}

/** Lower-cases, strips accents (ñ → n) and trims; inner white space is kept as typed. */
export function normalizeBookKey(text: string): string {
  return text
    .toLowerCase()
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .trim();
}

const PARSER_LETTER = "[a-zA-ZáéíóúñüÁÉÍÓÚÑÜ]";
const REFERENCE = new RegExp(
  `^(\\d?\\s*${PARSER_LETTER}+(?:\\s+${PARSER_LETTER}+)?)\\s+([0-9]+)(?::([0-9]+)(?:\\s*-\\s*([0-9]+))?)?$`,
);

/** Reads a whole typed reference such as «1 Juan 3:16-18»; anything else gives undefined. */
export function parseReference(text: string): ParsedReference | undefined {
  const found = REFERENCE.exec(text.trim());
  if (!found) return undefined;
  const [, bookPart = "", chapterText = "", startText, endText] = found;
  const bookId = BOOK_ALIASES.get(normalizeBookKey(bookPart));
  if (!bookId) return undefined;
  const chapter = Number.parseInt(chapterText, 10);
  const verseStart = startText === undefined ? 1 : Number.parseInt(startText, 10);
  if (chapter < 1 || verseStart < 1) return undefined;
  if (endText === undefined) return { bookId, chapter, verseStart };
  const verseEnd = Number.parseInt(endText, 10);
  if (verseEnd < verseStart) return undefined;
  return { bookId, chapter, verseStart, verseEnd };
}

// The finder's letters differ slightly from the parser's (no capital Ü), on purpose.
const FINDER_LETTER = "[A-Za-zÁÉÍÓÚÑáéíóúñü]";
const CANDIDATE = `(?:[0-9]\\s*)?${FINDER_LETTER}+(?:\\s+${FINDER_LETTER}+)?\\s+[0-9]+(?::[0-9]+(?:\\s*-\\s*[0-9]+)?)?`;

/**
 * Every reference written in free text, in text order. Candidates never overlap: one that
 * names no book is dropped together with anything inside it.
 */
export function findReferences(text: string): ReferenceMatch[] {
  const candidates = new RegExp(CANDIDATE, "g");
  const matches: ReferenceMatch[] = [];
  for (const found of text.matchAll(candidates)) {
    const parsed = parseReference(found[0]);
    if (parsed)
      matches.push({ match: found[0], parsed, start: found.index, end: found.index + found[0].length });
  }
  return matches;
}
