import { describe, expect, it } from "vitest";
import vectors from "../../../contract/vectors/song-text.json";
import { chordDisplayLines, isChordLine, splitLyricBlocks, stripChords } from "./text";
import { categoryCaption, sectionCaption } from "./vocabulary";

// The server cuts lyric blocks by the same cases.
describe("the song text format as the shared vectors say", () => {
  it.each(vectors.splitLyricBlocks)("cuts $name into blocks", ({ text, blocks }) => {
    expect(splitLyricBlocks(text)).toEqual(blocks);
  });

  it.each(vectors.isChordLine)("tells whether «$line» is a chord line", ({ line, chordLine }) => {
    expect(isChordLine(line)).toBe(chordLine);
  });

  it.each(vectors.stripChords)("strips the chords of $name", ({ text, stripped }) => {
    expect(stripChords(text)).toBe(stripped);
  });

  it.each(vectors.chordDisplayLines)("shows $name to musicians", ({ text, lines }) => {
    expect(chordDisplayLines(text)).toEqual(lines);
  });
});

describe("the song vocabularies", () => {
  it.each([
    ["hymn", "Himno"],
    ["communion", "Comunion"],
    ["himno propio", "himno propio"],
  ])("captions the category %s as %s", (value, caption) => {
    expect(categoryCaption(value)).toBe(caption);
  });

  it.each([
    ["verse_1", "Verso 1"],
    ["verse_6", "Verso 6"],
    ["pre_chorus", "Pre-coro"],
    ["verse_7", "verse_7"],
    ["Final", "Final"],
  ])("captions the section label %s as %s", (label, caption) => {
    expect(sectionCaption(label)).toBe(caption);
  });
});
