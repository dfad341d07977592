import { BOOK_ALIASES } from "./aliases";
import { BIBLE_BOOKS, getBookById } from "./books";
import { filterBooks } from "./filter-books";
import { findReferences, normalizeBookKey, type ParsedReference, parseReference } from "./reference";

describe("book and alias tables", () => {
  it("holds 66 books, 39 old and 27 new, and 191 distinct keys that all name a book", () => {
    expect(BIBLE_BOOKS).toHaveLength(66);
    expect(BIBLE_BOOKS.filter((b) => b.testament === "old")).toHaveLength(39);
    expect(BIBLE_BOOKS[39]?.id).toBe("mateo");
    expect(BOOK_ALIASES.size).toBe(191);
    for (const bookId of BOOK_ALIASES.values()) expect(getBookById(bookId)).toBeDefined();
    expect(new Set(BOOK_ALIASES.values()).size).toBe(66);
  });

  it("finds a book by id and nothing for an unknown id", () => {
    expect(getBookById("1-juan")).toMatchObject({ name: "1 Juan", abbreviation: "1Jn", chapters: 5 });
    expect(getBookById("Juan")).toBeUndefined();
  });
});

describe("normalizeBookKey", () => {
  it.each([
    ["Éxodo", "exodo"],
    ["  Génesis ", "genesis"],
    ["Señor", "senor"],
    ["1  Juan", "1  juan"],
    ["SALMOS", "salmos"],
  ])("%j → %j", (input, expected) => {
    expect(normalizeBookKey(input)).toBe(expected);
  });
});

describe("parseReference", () => {
  const cases: [string, ParsedReference | undefined][] = [
    ["Juan 3:16", { bookId: "juan", chapter: 3, verseStart: 16 }],
    ["juan 3:16", { bookId: "juan", chapter: 3, verseStart: 16 }],
    ["JUAN 3:16", { bookId: "juan", chapter: 3, verseStart: 16 }],
    ["  Juan 3:16  ", { bookId: "juan", chapter: 3, verseStart: 16 }],
    ["Génesis 1", { bookId: "genesis", chapter: 1, verseStart: 1 }],
    ["ÉXODO 20:3", { bookId: "exodo", chapter: 20, verseStart: 3 }],
    ["1 Juan 3:16", { bookId: "1-juan", chapter: 3, verseStart: 16 }],
    ["1Juan 3:16", { bookId: "1-juan", chapter: 3, verseStart: 16 }],
    ["1  Juan 3:16", undefined],
    ["San Juan 3:16", undefined],
    ["Jr 29:11", undefined],
    ["1Tm 2:5", undefined],
    ["Jer 29:11", { bookId: "jeremias", chapter: 29, verseStart: 11 }],
    ["Juan 0", undefined],
    ["Juan 3:0", undefined],
    ["Juan 3:16-14", undefined],
    ["Juan 3 : 16", undefined],
    ["Juan 3: 16", undefined],
    ["Juan 3:16-16", { bookId: "juan", chapter: 3, verseStart: 16, verseEnd: 16 }],
    ["Juan 3:16 - 18", { bookId: "juan", chapter: 3, verseStart: 16, verseEnd: 18 }],
    ["Juan 3:16-18", { bookId: "juan", chapter: 3, verseStart: 16, verseEnd: 18 }],
    ["Juan 003:007", { bookId: "juan", chapter: 3, verseStart: 7 }],
    ["Judas 5", { bookId: "judas", chapter: 5, verseStart: 1 }],
    ["1 s 3", { bookId: "1-samuel", chapter: 3, verseStart: 1 }],
    ["Juan\t3", { bookId: "juan", chapter: 3, verseStart: 1 }],
    ["Juan", undefined],
    ["Juan 3:16 amen", undefined],
    ["lee Juan 3:16", undefined],
    ["Juan 3-5", undefined],
    ["", undefined],
  ];
  it.each(cases)("%j", (text, expected) => {
    expect(parseReference(text)).toEqual(expected);
  });
});

describe("findReferences", () => {
  const cases: [string, [match: string, start: number, bookId: string, verseEnd?: number][]][] = [
    ["(Juan 3:16)", [["Juan 3:16", 1, "juan"]]],
    // "Ver 1" is itself a candidate (word, space, number); dropping it consumes the digit.
    ["Ver 1Juan 3:16 hoy", [["Juan 3:16", 5, "juan"]]],
    ["1Juan 3:16", [["1Juan 3:16", 0, "1-juan"]]],
    ["1 Juan 3:16", [["1 Juan 3:16", 0, "1-juan"]]],
    ["Leemos: 1 Juan 3:16.", [["1 Juan 3:16", 8, "1-juan"]]],
    ["2 Corintios 5:17-19", [["2 Corintios 5:17-19", 0, "2-corintios", 19]]],
    ["Hechos 2:1 - 4, luego", [["Hechos 2:1 - 4", 0, "hechos", 4]]],
    ["lee Juan 3:16", []],
    ["Jr 29:11; Jer 29:11", [["Jer 29:11", 10, "jeremias"]]],
    // After the dropped «Jr 29:11», the next candidate is «y Jer 29:11», which hides the reference.
    ["Jr 29:11 y Jer 29:11", []],
    [
      "Salmos 23; Juan 1:1",
      [
        ["Salmos 23", 0, "salmos"],
        ["Juan 1:1", 11, "juan"],
      ],
    ],
    [
      "Génesis 1:1 «Éxodo 3:14»",
      [
        ["Génesis 1:1", 0, "genesis"],
        ["Éxodo 3:14", 13, "exodo"],
      ],
    ],
    ["sin referencias aquí", []],
  ];
  it.each(cases)("%j", (text, expected) => {
    const found = findReferences(text);
    expect(found.map((m) => [m.match, m.start, m.parsed.bookId, m.parsed.verseEnd])).toEqual(
      expected.map(([match, start, bookId, verseEnd]) => [match, start, bookId, verseEnd]),
    );
    for (const m of found) {
      expect(text.slice(m.start, m.end)).toBe(m.match);
      expect(m.parsed).toEqual(parseReference(m.match));
    }
  });
});

describe("filterBooks", () => {
  const names = (query: string) => filterBooks(query, BIBLE_BOOKS).map((b) => b.name);
  it.each([
    ["", ["Genesis", "Exodo", "Levitico", "Numeros", "Deuteronomio", "Josue", "Jueces", "Rut"]],
    ["   ", ["Genesis", "Exodo", "Levitico", "Numeros", "Deuteronomio", "Josue", "Jueces", "Rut"]],
    [
      "1",
      [
        "1 Samuel",
        "1 Reyes",
        "1 Cronicas",
        "1 Corintios",
        "1 Tesalonicenses",
        "1 Timoteo",
        "1 Pedro",
        "1 Juan",
      ],
    ],
    ["juan", ["Juan", "1 Juan", "2 Juan", "3 Juan"]],
    ["JUAN", ["Juan", "1 Juan", "2 Juan", "3 Juan"]],
    ["jr", ["Jeremias"]],
    ["Éxo", ["Exodo"]],
    ["1sm", ["1 Samuel"]],
    ["zzz", []],
  ])("%j", (query, expected) => {
    expect(names(query)).toEqual(expected);
  });
});
