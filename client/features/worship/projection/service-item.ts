import type { Song } from "../songs/types";

/** A song as a service item carries it: what projecting it needs. */
export type ItemSong = Pick<Song, "id" | "title" | "lyrics" | "sections">;

/** One item of a service's program, as far as projecting it goes. */
export interface ServiceItem {
  id: string;
  type: "song" | "bible" | "blank" | "custom" | (string & {});
  /** For "song" items; null once the song no longer exists. */
  song?: ItemSong | null;
  bibleBookId?: string | null;
  bibleBookName?: string | null;
  bibleChapter?: number | null;
  bibleVerseStart?: number | null;
  bibleVerseEnd?: number | null;
  /** Each verse begins with its number and a space. */
  bibleText?: string | null;
  customTitle?: string | null;
  customContent?: string | null;
}
