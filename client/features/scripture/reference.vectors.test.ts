import { describe, expect, it } from "vitest";
import vectors from "../../../contract/vectors/bible-references.json";
import { findReferences, parseReference } from "./reference";

// The server reads references in questions to the assistant by the same cases.
describe("Bible references as the shared vectors say", () => {
  it.each(vectors.parseReference)("parses $text", ({ text, expected }) => {
    expect(parseReference(text) ?? null).toEqual(expected);
  });

  it.each(vectors.findReferences)("finds the references in $text", ({ text, matches }) => {
    const found = findReferences(text).map(({ match, start, end, parsed }) => ({
      match,
      start,
      end,
      bookId: parsed.bookId,
      ...(parsed.verseEnd === undefined ? {} : { verseEnd: parsed.verseEnd }),
    }));
    expect(found).toEqual(matches);
  });
});
