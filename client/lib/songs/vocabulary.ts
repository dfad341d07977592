// The two vocabularies of songs: categories and section labels, as stored and as shown.

export const SONG_CATEGORIES = [
  { value: "worship", caption: "Adoracion" },
  { value: "praise", caption: "Alabanza" },
  { value: "hymn", caption: "Himno" },
  { value: "communion", caption: "Comunion" },
  { value: "offering", caption: "Ofrenda" },
  { value: "christmas", caption: "Navidad" },
  { value: "easter", caption: "Pascua" },
  { value: "general", caption: "General" },
] as const;

const VERSES = [1, 2, 3, 4, 5, 6].map((n) => [`verse_${n}`, `Verso ${n}`] as const);

const SECTION_CAPTIONS: ReadonlyMap<string, string> = new Map([
  ...VERSES,
  ["chorus", "Coro"],
  ["chorus_2", "Coro 2"],
  ["bridge", "Puente"],
  ["bridge_2", "Puente 2"],
  ["pre_chorus", "Pre-coro"],
  ["intro", "Intro"],
  ["outro", "Outro"],
  ["interlude", "Interludio"],
  ["tag", "Tag"],
]);

const CATEGORY_CAPTIONS: ReadonlyMap<string, string> = new Map(
  SONG_CATEGORIES.map(({ value, caption }) => [value, caption]),
);

/** A category's caption; a value not in the table is shown as stored. */
export function categoryCaption(value: string): string {
  return CATEGORY_CAPTIONS.get(value) ?? value;
}

/** A section label's caption; a label not in the table is shown as stored. */
export function sectionCaption(label: string): string {
  return SECTION_CAPTIONS.get(label) ?? label;
}
