import { markQuery } from "./mark-query";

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
