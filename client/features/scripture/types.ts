import { z } from "zod";

// The Bible answers as the screens read them.

export const bibleVersionSchema = z.object({ id: z.string(), name: z.string(), abbreviation: z.string() });
export type BibleVersion = z.infer<typeof bibleVersionSchema>;

const bibleVerseSchema = z.object({ verse: z.number(), text: z.string() });
export type BibleVerse = z.infer<typeof bibleVerseSchema>;

/** A chapter as the server answers it (at the top level of the body). */
export const bibleChapterSchema = z.object({
  book: z.object({ name: z.string() }),
  chapter: z.number(),
  verses: z.array(bibleVerseSchema),
  totalChapters: z.number(),
});
export type BibleChapter = z.infer<typeof bibleChapterSchema>;

export const parallelChapterSchema = z.object({ v2: z.object({ verses: z.array(bibleVerseSchema) }) });
export type ParallelChapter = z.infer<typeof parallelChapterSchema>;

export const crossReferenceSchema = z.object({
  bookId: z.string(),
  bookName: z.string(),
  chapter: z.number(),
  verse: z.number(),
});
export type CrossReference = z.infer<typeof crossReferenceSchema>;
