import { groupByBook } from "./book-groups";
import { countLine } from "./counts";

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
