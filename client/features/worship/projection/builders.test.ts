import { describe, expect, it } from "vitest";
import { song } from "../testing";
import { buildPassageSlides, buildServiceSlides, buildSongSlides } from "./builders";
import type { ServiceItem } from "./service-item";

const SECTIONS = [
  { id: "a", label: "verse_1", lyrics: "[G]Santo, [C]santo" },
  { id: "b", label: "verse_5", lyrics: "Quinto verso" },
  { id: "c", label: "tag", lyrics: "[G] [D]" },
  { id: "d", label: "outro", lyrics: "   " },
];

describe("slides of a service", () => {
  const items: ServiceItem[] = [
    { id: "i1", type: "song", song: song({ id: "s1", title: "Santo", lyrics: "[G]Santo\n\nSeñor [D]Dios" }) },
    { id: "i2", type: "song", song: null },
    {
      id: "i3",
      type: "song",
      song: song({ id: "s2", title: "Verso", lyrics: null, sections: SECTIONS.slice(0, 2) }),
    },
    { id: "i4", type: "blank" },
    { id: "i5", type: "custom", customTitle: "Anuncios", customContent: "Cena el viernes\nTodos invitados" },
    { id: "i6", type: "custom" },
    { id: "i7", type: "song", song: song({ id: "s3", title: "Vacio" }) },
    {
      id: "i8",
      type: "bible",
      bibleBookName: "Juan",
      bibleChapter: 3,
      bibleVerseStart: 16,
      bibleVerseEnd: 16,
    },
  ];

  it("follow the program, the congregation's text without chords and the stage's with them", () => {
    expect(buildServiceSlides(items)).toEqual([
      { id: "i1-lyrics-0", itemId: "i1", type: "song", title: "Santo", content: "Santo", chords: "[G]Santo" },
      {
        id: "i1-lyrics-1",
        itemId: "i1",
        type: "song",
        title: "Santo",
        content: "Señor Dios",
        chords: "Señor [D]Dios",
      },
      {
        id: "i3-a",
        itemId: "i3",
        type: "song",
        title: "Verso",
        content: "Santo, santo",
        chords: "[G]Santo, [C]santo",
        subtitle: "Verso 1",
        sectionLabel: "verse_1",
      },
      {
        id: "i3-b",
        itemId: "i3",
        type: "song",
        title: "Verso",
        content: "Quinto verso",
        chords: "Quinto verso",
        subtitle: "Verso 5",
        sectionLabel: "verse_5",
      },
      { id: "i4-blank", itemId: "i4", type: "blank", title: "", content: "" },
      {
        id: "i5-custom",
        itemId: "i5",
        type: "custom",
        title: "Anuncios",
        content: "Cena el viernes\nTodos invitados",
      },
      { id: "i6-custom", itemId: "i6", type: "custom", title: "", content: "" },
    ]);
  });

  const passage = (overrides: Partial<ServiceItem>): ServiceItem => ({
    id: "p",
    type: "bible",
    bibleBookId: "juan",
    bibleBookName: "Juan",
    bibleChapter: 3,
    bibleVerseStart: 16,
    bibleVerseEnd: 19,
    bibleText:
      "16 Porque de tal manera amó Dios al mundo 17 Porque no envió Dios a su Hijo al mundo 18 El que en él cree no es condenado 19 Y esta es la condenación",
    ...overrides,
  });

  it.each([
    [
      "a passage of four verses gives three and one, each number whole",
      passage({}),
      [
        [
          "p-bible-0",
          "16 Porque de tal manera amó Dios al mundo 17 Porque no envió Dios a su Hijo al mundo 18 El que en él cree no es condenado",
        ],
        ["p-bible-3", "19 Y esta es la condenación"],
      ],
      "Juan 3:16-19",
    ],
    [
      "a number inside a verse never splits it",
      passage({ bibleVerseEnd: 17, bibleText: "16 Anduvo 3 días y 40 noches\n17 Y llegó" }),
      [["p-bible-0", "16 Anduvo 3 días y 40 noches 17 Y llegó"]],
      "Juan 3:16-17",
    ],
    [
      "one verse's reference ends with its number",
      passage({ bibleVerseEnd: 16, bibleText: "16 Porque de tal manera" }),
      [["p-bible-0", "16 Porque de tal manera"]],
      "Juan 3:16",
    ],
    [
      "without a book name the book id stands in",
      passage({ bibleBookName: null, bibleVerseEnd: null, bibleText: "16 Texto" }),
      [["p-bible-0", "16 Texto"]],
      "juan 3:16",
    ],
  ])("%s", (_, item, expected, reference) => {
    const slides = buildServiceSlides([item]);
    expect(slides.map((s) => [s.id, s.content])).toEqual(expected);
    for (const slide of slides)
      expect(slide).toMatchObject({ type: "bible", itemId: "p", title: reference, subtitle: reference });
  });
});

describe("slides of a song for quick projection", () => {
  it("prefer the sections, stripped for the audience, chords kept for the stage", () => {
    const slides = buildSongSlides(
      song({ id: "s", title: "Santo", musicalKey: "G", lyrics: "Otra letra", sections: SECTIONS }),
    );
    expect(slides.map((s) => [s.id, s.content, s.chords, s.subtitle])).toEqual([
      ["song-s-a", "Santo, santo", "[G]Santo, [C]santo", "Verso 1"],
      ["song-s-b", "Quinto verso", "Quinto verso", "verse_5"],
      ["song-s-c", "", "[G] [D]", "tag"],
    ]);
    for (const slide of slides)
      expect(slide).toMatchObject({ itemId: "s", type: "song", title: "Santo", musicalKey: "G" });
  });

  it("else cut the lyrics without chords into blocks", () => {
    expect(
      buildSongSlides(
        song({ id: "s", title: "T", musicalKey: null, lyrics: "[G]\nSanto\n\n[C]  [D]\n\nSeñor" }),
      ),
    ).toEqual([
      { id: "song-s-0", itemId: "s", type: "song", title: "T", musicalKey: null, content: "Santo" },
      { id: "song-s-1", itemId: "s", type: "song", title: "T", musicalKey: null, content: "Señor" },
    ]);
    expect(buildSongSlides(song({ id: "s", title: "T" }))).toEqual([]);
  });
});

describe("slides of a passage for quick projection", () => {
  const verses = [15, 16, 17, 18, 19, 20].map((verse) => ({ verse, text: ` verso ${verse} ` }));
  it.each([
    [16, 19, "Juan 3:16-19", ["16  verso 16  17  verso 17  18  verso 18", "19  verso 19"]],
    [20, 20, "Juan 3:20", ["20  verso 20"]],
    [21, 22, "Juan 3:21-22", []],
  ])("from %i to %i", (start, end, reference, contents) => {
    const slides = buildPassageSlides("Juan", 3, start, end, verses);
    expect(slides.map((s) => s.content)).toEqual(contents);
    expect(slides.map((s) => s.id)).toEqual(contents.map((_, i) => `bible-3-${i * 3}`));
    for (const slide of slides)
      expect(slide).toMatchObject({ itemId: "bible", type: "bible", title: reference, subtitle: reference });
  });
});
