export interface BibleVersion {
  id: string;
  name: string;
  abbreviation: string;
}

export interface BibleVerse {
  verse: number;
  text: string;
}

/** A chapter as the server answers it (at the top level of the body). */
export interface BibleChapter {
  book: { name: string };
  chapter: number;
  verses: BibleVerse[];
  totalChapters: number;
}

export interface ParallelChapter {
  v2: { verses: BibleVerse[] };
}

export interface CrossReference {
  bookId: string;
  bookName: string;
  chapter: number;
  verse: number;
}
