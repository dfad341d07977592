import { groupByBook } from "./book-groups";
import { countLine } from "./counts";
import { markQuery } from "./mark-query";

const hit = (bookId: string, bookName: string, verse: number) => ({ bookId, bookName, chapter: 1, verse });

describe("grouping by book", () => {
  it("follows the server's order and never sorts", () => {
    const groups = groupByBook([
      hit("juan", "Juan", 1),
      hit("romanos", "Romanos", 2),
      hit("juan", "Juan (otro nombre)", 3),
      hit("genesis", "Genesis", 4),
    ]);
    expect(groups.map((group) => [group.bookName, group.items.map((item) => item.verse)])).toEqual([
      ["Juan", [1, 3]],
      ["Romanos", [2]],
      ["Genesis", [4]],
    ]);
    expect(groupByBook([])).toEqual([]);
  });
});

describe("marking the query", () => {
  const marked = (text: string, query: string) =>
    markQuery(text, query)
      .map((piece) => (piece.marked ? `[${piece.text}]` : piece.text))
      .join("");

  it.each([
    ["Y dijo Dios: Sea la luz", "dios", "Y dijo [Dios]: Sea la luz"],
    ["DIOS, dios y Diós", "Dios", "[DIOS], [dios] y Diós"],
    ["Jesús lloró", "jesus", "Jesús lloró"],
    ["por la (fe) y la fe", "(fe)", "por la [(fe)] y la fe"],
    ["a.b y axb", "a.b", "[a.b] y axb"],
    ["1+1 o 11", "1+1", "[1+1] o 11"],
    ["[x] \\ ^$ | ?*", "^$ | ?*", "[x] \\ [^$ | ?*]"],
    ["el amor de Dios y Dios de amor", "de Dios", "el amor [de Dios] y Dios de amor"],
    ["amor amor", "amor", "[amor] [amor]"],
    ["Texto sin consulta", "", "Texto sin consulta"],
  ])("%j with %j", (text, query, expected) => {
    expect(marked(text, query)).toBe(expected);
  });
});

describe("count lines", () => {
  it.each([
    [0, "resultado", "encontrado", "0 resultados encontrados"],
    [1, "resultado", "encontrado", "1 resultado encontrado"],
    [250, "resultado", "encontrado", "250 resultados encontrados"],
    [1, "ocurrencia", "encontrada", "1 ocurrencia encontrada"],
    [2, "ocurrencia", "encontrada", "2 ocurrencias encontradas"],
  ])("%i %s", (count, noun, participle, line) => {
    expect(countLine(count, noun, participle)).toBe(line);
  });
});
