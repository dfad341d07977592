import { splitLyricBlocks, stripChords } from "../../../lib/songs/text";
import { sectionCaption } from "../../../lib/songs/vocabulary";
import type { Song } from "../songs/types";
import type { ProjectionSlide } from "./messages";
import type { ServiceItem } from "./service-item";

const VERSES_PER_SLIDE = 3;

function inGroups<T>(list: readonly T[], size: number): T[][] {
  const groups: T[][] = [];
  for (let start = 0; start < list.length; start += size) groups.push(list.slice(start, start + size));
  return groups;
}

function passageReference(book: string, chapter: string, first: string, last?: number | null): string {
  const end = last != null && String(last) !== first ? `-${last}` : "";
  return `${book} ${chapter}:${first}${end}`;
}

// Digits not preceded by a digit and followed by white space: where a verse may begin.
const VERSE_NUMBER = /(?<!\d)(\d+)(?=\s)/g;

/**
 * A passage's text cut just before each verse number, counting up from the first verse: a number
 * inside a verse is not the next one expected, so it never splits its verse.
 */
function versePieces(text: string, firstVerse: number | null | undefined): string[] {
  const cuts: number[] = [];
  let expected = firstVerse ?? null;
  for (const match of text.matchAll(VERSE_NUMBER)) {
    const number = Number(match[1]);
    if (expected === null || number === expected) {
      cuts.push(match.index);
      expected = number + 1;
    }
  }
  const bounds = [0, ...cuts, text.length];
  return bounds
    .slice(0, -1)
    .map((start, i) => text.slice(start, bounds[i + 1]).trim())
    .filter((piece) => piece !== "");
}

function songItemSlides(item: ServiceItem): ProjectionSlide[] {
  const song = item.song;
  if (!song) return [];
  const base = { itemId: item.id, type: "song", title: song.title };
  // The congregation sees the text without chords; the stage reads them from `chords`.
  if (song.lyrics)
    return splitLyricBlocks(song.lyrics).map((block, index) => ({
      ...base,
      id: `${item.id}-lyrics-${index}`,
      content: stripChords(block),
      chords: block,
    }));
  return song.sections.map((section) => ({
    ...base,
    id: `${item.id}-${section.id}`,
    content: stripChords(section.lyrics),
    chords: section.lyrics,
    subtitle: sectionCaption(section.label),
    sectionLabel: section.label,
  }));
}

function bibleItemSlides(item: ServiceItem): ProjectionSlide[] {
  if (!item.bibleText) return [];
  const reference = passageReference(
    item.bibleBookName || item.bibleBookId || "",
    item.bibleChapter == null ? "" : String(item.bibleChapter),
    item.bibleVerseStart == null ? "" : String(item.bibleVerseStart),
    item.bibleVerseEnd,
  );
  return inGroups(versePieces(item.bibleText, item.bibleVerseStart), VERSES_PER_SLIDE).map(
    (group, index) => ({
      id: `${item.id}-bible-${index * VERSES_PER_SLIDE}`,
      itemId: item.id,
      type: "bible",
      title: reference,
      subtitle: reference,
      content: group.join(" ").trim(),
    }),
  );
}

function itemSlides(item: ServiceItem): ProjectionSlide[] {
  switch (item.type) {
    case "song":
      return songItemSlides(item);
    case "bible":
      return bibleItemSlides(item);
    case "blank":
      return [{ id: `${item.id}-blank`, itemId: item.id, type: "blank", title: "", content: "" }];
    case "custom":
      return [
        {
          id: `${item.id}-custom`,
          itemId: item.id,
          type: "custom",
          title: item.customTitle ?? "",
          content: item.customContent ?? "",
        },
      ];
    default:
      return [];
  }
}

/** A service's slides, item after item in program order. */
export function buildServiceSlides(items: readonly ServiceItem[]): ProjectionSlide[] {
  return items.flatMap(itemSlides);
}

// Quick projection captions only these labels; others are shown as stored.
const QUICK_CAPTIONED = new Set([
  "verse_1",
  "verse_2",
  "verse_3",
  "verse_4",
  "chorus",
  "chorus_2",
  "bridge",
  "pre_chorus",
  "intro",
  "outro",
]);

type ProjectedSong = Pick<Song, "id" | "title" | "lyrics" | "sections" | "musicalKey">;

/**
 * One song for quick projection: from its sections when it has any (chords kept apart for the
 * stage), else from its lyrics without chords.
 */
export function buildSongSlides(song: ProjectedSong): ProjectionSlide[] {
  const base = { itemId: song.id, type: "song", title: song.title, musicalKey: song.musicalKey };
  if (song.sections.length > 0)
    return song.sections.flatMap((section) => {
      const content = stripChords(section.lyrics);
      // A section of chords only stays (the stage shows it); an empty one goes.
      if (content === "" && !section.lyrics.includes("[")) return [];
      return [
        {
          ...base,
          id: `song-${song.id}-${section.id}`,
          content,
          chords: section.lyrics,
          sectionLabel: section.label,
          subtitle: QUICK_CAPTIONED.has(section.label) ? sectionCaption(section.label) : section.label,
        },
      ];
    });
  if (!song.lyrics) return [];
  return splitLyricBlocks(stripChords(song.lyrics)).map((block, index) => ({
    ...base,
    id: `song-${song.id}-${index}`,
    content: block,
  }));
}

/** A verse of a chapter, as the Bible calls answer it. */
export interface PassageVerse {
  verse: number;
  text: string;
}

/** A passage of one chapter for quick projection, three verses to a slide. */
export function buildPassageSlides(
  bookName: string,
  chapter: number,
  verseStart: number,
  verseEnd: number,
  verses: readonly PassageVerse[],
): ProjectionSlide[] {
  const kept = verses.filter((v) => v.verse >= verseStart && v.verse <= verseEnd);
  const reference = passageReference(bookName, String(chapter), String(verseStart), verseEnd);
  return inGroups(kept, VERSES_PER_SLIDE).map((group, index) => ({
    id: `bible-${chapter}-${index * VERSES_PER_SLIDE}`,
    itemId: "bible",
    type: "bible",
    title: reference,
    subtitle: reference,
    content: group
      .map((v) => `${v.verse} ${v.text}`)
      .join(" ")
      .trim(),
  }));
}
