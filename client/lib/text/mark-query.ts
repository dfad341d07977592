export interface TextPiece {
  text: string;
  marked: boolean;
}

const SPECIAL = /[.*+?^${}()|[\]\\]/g;

/**
 * The text cut at every place the whole query stands, as typed but in any letter case (accents
 * count: «Dios» marks «DIOS», not «Diós»). The query is taken literally. No query: the text whole.
 */
export function markQuery(text: string, query: string): TextPiece[] {
  if (query === "") return [{ text, marked: false }];
  const pattern = new RegExp(`(${query.replace(SPECIAL, "\\$&")})`, "gi");
  return text
    .split(pattern)
    .map((piece, index) => ({ text: piece, marked: index % 2 === 1 }))
    .filter((piece) => piece.text !== "");
}
