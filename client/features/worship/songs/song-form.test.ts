import { describe, expect, it } from "vitest";
import { song } from "../testing";
import { EMPTY_SONG_FORM, formOfSong, selectedSlideAfter, songBody, songListQuery } from "./song-form";

describe("the song editor's fields", () => {
  it("take the lyrics, else the sections one blank line apart, else nothing", () => {
    const sections = [
      { id: "s1", label: "verse_1", lyrics: "Uno" },
      { id: "s2", label: "chorus", lyrics: "Coro" },
    ];
    expect(formOfSong(song({ id: "a", title: "A", lyrics: "Letra", sections })).lyrics).toBe("Letra");
    expect(formOfSong(song({ id: "a", title: "A", lyrics: "", sections })).lyrics).toBe("Uno\n\nCoro");
    expect(formOfSong(song({ id: "a", title: "A", lyrics: null })).lyrics).toBe("");
  });

  it("show no tempo for 0 or none", () => {
    expect(formOfSong(song({ id: "a", title: "A", tempo: 0 })).tempo).toBe("");
    expect(formOfSong(song({ id: "a", title: "A", tempo: 72 })).tempo).toBe("72");
  });
});

describe("the song body", () => {
  const form = { ...EMPTY_SONG_FORM, title: "  Santo  " };
  it.each([
    ["a tempo of 0 is sent as 0", { tempo: "0" }, { tempo: 0 }],
    ["an empty tempo is null", { tempo: "" }, { tempo: null }],
    ["a tempo is a number", { tempo: "120" }, { tempo: 120 }],
    ["blank texts are null", { author: "  ", musicalKey: "" }, { author: null, musicalKey: null }],
    ["texts are trimmed", { author: " Heber ", musicalKey: " D " }, { author: "Heber", musicalKey: "D" }],
    ["no category is null", { category: "" }, { category: null }],
    ["lyrics go untrimmed", { lyrics: "\n\nSanto\n\n" }, { lyrics: "\n\nSanto\n\n" }],
    ["empty lyrics are null", { lyrics: "" }, { lyrics: null }],
  ])("%s", (_, fields, expected) => {
    expect(songBody({ ...form, ...fields })).toMatchObject({ title: "Santo", ...expected });
  });

  it("carries the notes only when given", () => {
    expect(songBody(form)).not.toHaveProperty("notes");
    expect(songBody(form, " Lento ").notes).toBe("Lento");
    expect(songBody(form, "  ").notes).toBeNull();
    expect(songBody(form, null).notes).toBeNull();
  });
});

describe("the song list's query", () => {
  it.each([
    [{}, ""],
    [{ q: "  ", category: "" }, ""],
    [{ q: " santo dios " }, "?q=santo%20dios"],
    [{ category: "hymn" }, "?category=hymn"],
    [{ q: "señor&", category: "hymn" }, "?q=se%C3%B1or%26&category=hymn"],
  ])("of %o is «%s»", (filter, query) => {
    expect(songListQuery(filter)).toBe(query);
  });
});

describe("the selected slide", () => {
  it.each([
    [0, 3, 0],
    [2, 3, 2],
    [3, 3, 2],
    [5, 2, 1],
    [1, 0, 0],
  ])("selected %i of %i slides is %i", (selected, count, expected) => {
    expect(selectedSlideAfter(selected, count)).toBe(expected);
  });
});
