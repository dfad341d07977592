/** The ten book categories; the legend lists them in this order. */
export const BOOK_CATEGORY_KEYS = [
  "pentateuch",
  "historical",
  "poetic",
  "majorProphets",
  "minorProphets",
  "gospels",
  "acts",
  "paulineEpistles",
  "generalEpistles",
  "apocalyptic",
] as const;

export type BookCategory = (typeof BOOK_CATEGORY_KEYS)[number];

export interface BookCategoryInfo {
  key: BookCategory;
  label: string;
  /** Tile background and text (also the legend dot's colour, from the background). */
  tileClass: string;
  dotClass: string;
  ringClass: string;
}

// Class names are written out whole so that the style sheet generator finds them.
export const BOOK_CATEGORIES: Record<BookCategory, BookCategoryInfo> = {
  pentateuch: {
    key: "pentateuch",
    label: "Pentateuco",
    tileClass: "bg-stone-900 text-stone-50",
    dotClass: "bg-stone-900",
    ringClass: "ring-amber-400",
  },
  historical: {
    key: "historical",
    label: "Historicos",
    tileClass: "bg-stone-600 text-stone-50",
    dotClass: "bg-stone-600",
    ringClass: "ring-amber-400",
  },
  poetic: {
    key: "poetic",
    label: "Poeticos",
    tileClass: "bg-amber-400 text-stone-900",
    dotClass: "bg-amber-400",
    ringClass: "ring-stone-900",
  },
  majorProphets: {
    key: "majorProphets",
    label: "Profetas mayores",
    tileClass: "bg-stone-900 text-stone-50",
    dotClass: "bg-stone-900",
    ringClass: "ring-amber-400",
  },
  minorProphets: {
    key: "minorProphets",
    label: "Profetas menores",
    tileClass: "bg-stone-700 text-stone-50",
    dotClass: "bg-stone-700",
    ringClass: "ring-amber-400",
  },
  gospels: {
    key: "gospels",
    label: "Evangelios",
    tileClass: "bg-stone-800 text-stone-50",
    dotClass: "bg-stone-800",
    ringClass: "ring-amber-400",
  },
  acts: {
    key: "acts",
    label: "Hechos",
    tileClass: "bg-stone-500 text-stone-50",
    dotClass: "bg-stone-500",
    ringClass: "ring-amber-400",
  },
  paulineEpistles: {
    key: "paulineEpistles",
    label: "Epistolas paulinas",
    tileClass: "bg-stone-800 text-stone-50",
    dotClass: "bg-stone-800",
    ringClass: "ring-amber-400",
  },
  generalEpistles: {
    key: "generalEpistles",
    label: "Epistolas generales",
    tileClass: "bg-stone-400 text-stone-900",
    dotClass: "bg-stone-400",
    ringClass: "ring-stone-900",
  },
  apocalyptic: {
    key: "apocalyptic",
    label: "Apocaliptico",
    tileClass: "bg-amber-500 text-stone-50",
    dotClass: "bg-amber-500",
    ringClass: "ring-stone-900",
  },
};

export interface BibleBook {
  id: string;
  name: string;
  abbreviation: string;
  category: BookCategory;
  testament: "old" | "new";
  chapters: number;
}

type Row = [id: string, name: string, abbreviation: string, category: BookCategory, chapters: number];

const ROWS: Row[] = [
  ["genesis", "Genesis", "Gn", "pentateuch", 50],
  ["exodo", "Exodo", "Ex", "pentateuch", 40],
  ["levitico", "Levitico", "Lv", "pentateuch", 27],
  ["numeros", "Numeros", "Nm", "pentateuch", 36],
  ["deuteronomio", "Deuteronomio", "Dt", "pentateuch", 34],
  ["josue", "Josue", "Jos", "historical", 24],
  ["jueces", "Jueces", "Jue", "historical", 21],
  ["rut", "Rut", "Rt", "historical", 4],
  ["1-samuel", "1 Samuel", "1Sm", "historical", 31],
  ["2-samuel", "2 Samuel", "2Sm", "historical", 24],
  ["1-reyes", "1 Reyes", "1Rs", "historical", 22],
  ["2-reyes", "2 Reyes", "2Rs", "historical", 25],
  ["1-cronicas", "1 Cronicas", "1Cr", "historical", 29],
  ["2-cronicas", "2 Cronicas", "2Cr", "historical", 36],
  ["esdras", "Esdras", "Esd", "historical", 10],
  ["nehemias", "Nehemias", "Neh", "historical", 13],
  ["ester", "Ester", "Est", "historical", 10],
  ["job", "Job", "Job", "poetic", 42],
  ["salmos", "Salmos", "Sal", "poetic", 150],
  ["proverbios", "Proverbios", "Pr", "poetic", 31],
  ["eclesiastes", "Eclesiastes", "Ecl", "poetic", 12],
  ["cantares", "Cantares", "Cnt", "poetic", 8],
  ["isaias", "Isaias", "Is", "majorProphets", 66],
  ["jeremias", "Jeremias", "Jr", "majorProphets", 52],
  ["lamentaciones", "Lamentaciones", "Lm", "majorProphets", 5],
  ["ezequiel", "Ezequiel", "Ez", "majorProphets", 48],
  ["daniel", "Daniel", "Dn", "majorProphets", 12],
  ["oseas", "Oseas", "Os", "minorProphets", 14],
  ["joel", "Joel", "Jl", "minorProphets", 3],
  ["amos", "Amos", "Am", "minorProphets", 9],
  ["abdias", "Abdias", "Abd", "minorProphets", 1],
  ["jonas", "Jonas", "Jon", "minorProphets", 4],
  ["miqueas", "Miqueas", "Mi", "minorProphets", 7],
  ["nahum", "Nahum", "Nah", "minorProphets", 3],
  ["habacuc", "Habacuc", "Hab", "minorProphets", 3],
  ["sofonias", "Sofonias", "Sof", "minorProphets", 3],
  ["hageo", "Hageo", "Hag", "minorProphets", 2],
  ["zacarias", "Zacarias", "Zac", "minorProphets", 14],
  ["malaquias", "Malaquias", "Mal", "minorProphets", 4],
  ["mateo", "Mateo", "Mt", "gospels", 28],
  ["marcos", "Marcos", "Mc", "gospels", 16],
  ["lucas", "Lucas", "Lc", "gospels", 24],
  ["juan", "Juan", "Jn", "gospels", 21],
  ["hechos", "Hechos", "Hch", "acts", 28],
  ["romanos", "Romanos", "Ro", "paulineEpistles", 16],
  ["1-corintios", "1 Corintios", "1Co", "paulineEpistles", 16],
  ["2-corintios", "2 Corintios", "2Co", "paulineEpistles", 13],
  ["galatas", "Galatas", "Ga", "paulineEpistles", 6],
  ["efesios", "Efesios", "Ef", "paulineEpistles", 6],
  ["filipenses", "Filipenses", "Flp", "paulineEpistles", 4],
  ["colosenses", "Colosenses", "Col", "paulineEpistles", 4],
  ["1-tesalonicenses", "1 Tesalonicenses", "1Ts", "paulineEpistles", 5],
  ["2-tesalonicenses", "2 Tesalonicenses", "2Ts", "paulineEpistles", 3],
  ["1-timoteo", "1 Timoteo", "1Tm", "paulineEpistles", 6],
  ["2-timoteo", "2 Timoteo", "2Tm", "paulineEpistles", 4],
  ["tito", "Tito", "Tit", "paulineEpistles", 3],
  ["filemon", "Filemon", "Flm", "paulineEpistles", 1],
  ["hebreos", "Hebreos", "Hb", "generalEpistles", 13],
  ["santiago", "Santiago", "Stg", "generalEpistles", 5],
  ["1-pedro", "1 Pedro", "1Pe", "generalEpistles", 5],
  ["2-pedro", "2 Pedro", "2Pe", "generalEpistles", 3],
  ["1-juan", "1 Juan", "1Jn", "generalEpistles", 5],
  ["2-juan", "2 Juan", "2Jn", "generalEpistles", 1],
  ["3-juan", "3 Juan", "3Jn", "generalEpistles", 1],
  ["judas", "Judas", "Jud", "generalEpistles", 1],
  ["apocalipsis", "Apocalipsis", "Ap", "apocalyptic", 22],
];

/** The 66 books in canonical order. */
export const BIBLE_BOOKS: readonly BibleBook[] = ROWS.map(
  ([id, name, abbreviation, category, chapters], index) => ({
    id,
    name,
    abbreviation,
    category,
    testament: index < 39 ? "old" : "new",
    chapters,
  }),
);

const BOOKS_BY_ID = new Map(BIBLE_BOOKS.map((book) => [book.id, book]));

export function getBookById(id: string): BibleBook | undefined {
  return BOOKS_BY_ID.get(id);
}
