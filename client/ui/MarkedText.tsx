import { markQuery } from "../lib/text/mark-query";

/** A text with every place of the query marked. */
export function MarkedText({ text, query }: { text: string; query: string }) {
  return (
    <>
      {markQuery(text, query).map((piece, index) =>
        piece.marked ? (
          // biome-ignore lint/suspicious/noArrayIndexKey: the pieces of one text never move
          <mark key={index} className="rounded bg-amber-200 text-stone-900">
            {piece.text}
          </mark>
        ) : (
          // biome-ignore lint/suspicious/noArrayIndexKey: as above
          <span key={index}>{piece.text}</span>
        ),
      )}
    </>
  );
}
