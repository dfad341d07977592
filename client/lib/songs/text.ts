// The song text format: lyric blocks separated by blank lines, chords written in square brackets.
// The server cuts blocks by the same rule (contract/vectors/song-text.json holds the cases).

const WHITE_SPACE = " \\t\\n\\r\\f\\v";
const BLOCK_SEPARATOR = new RegExp(`\\n[${WHITE_SPACE}]*\\n`);
const EDGE_SPACE = new RegExp(`^[${WHITE_SPACE}]+|[${WHITE_SPACE}]+$`, "g");
const CHORD_MARK = /\[[^\]]*\]/g;
const THREE_LETTERS = /[A-Za-z\u00C0-\u00FF]{3,}/;

function trimSpace(text: string): string {
  return text.replace(EDGE_SPACE, "");
}

/** The text's lyric blocks, each one slide: cut at every blank line, trimmed, none empty. */
export function splitLyricBlocks(text: string): string[] {
  return text
    .split(BLOCK_SEPARATOR)
    .map(trimSpace)
    .filter((block) => block !== "");
}

/** A line of chords only: it holds "[" and, without its chord marks, no run of three letters. */
export function isChordLine(line: string): boolean {
  return line.includes("[") && !THREE_LETTERS.test(line.replace(CHORD_MARK, ""));
}

/** What an audience sees: no chord lines, no chord marks, single spaces, at most one blank line. */
export function stripChords(text: string): string {
  const lines = text
    .split("\n")
    .filter((line) => !isChordLine(line))
    .map((line) =>
      line
        .replace(CHORD_MARK, "")
        .replace(/ {2,}/g, " ")
        .replace(new RegExp(`[${WHITE_SPACE}]+$`), ""),
    );
  return trimSpace(lines.join("\n").replace(/\n{3,}/g, "\n\n"));
}

/** One line as musicians see it: chords in place without their brackets, or a small gap. */
export type ChordDisplayLine = { kind: "gap" } | { kind: "chords" | "lyrics"; text: string };

/** Every line of the text for musicians: blank lines become gaps, chord lines are marked. */
export function chordDisplayLines(text: string): ChordDisplayLine[] {
  return text.split("\n").map((line): ChordDisplayLine => {
    if (trimSpace(line) === "") return { kind: "gap" };
    const shown = line.replace(/[[\]]/g, "");
    return { kind: isChordLine(line) ? "chords" : "lyrics", text: shown === "" ? " " : shown };
  });
}
