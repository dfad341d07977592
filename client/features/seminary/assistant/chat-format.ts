/** A run of a message line: bold or plain text, shown as text either way. */
export interface Run {
  text: string;
  bold: boolean;
}

// "**", at least one character that is not an asterisk, "**".
const BOLD = /\*\*([^*]+)\*\*/g;

/** One line's runs: each "**…**" without asterisks inside becomes bold, the rest stays as written. */
export function lineRuns(line: string): Run[] {
  const runs: Run[] = [];
  let last = 0;
  for (const match of line.matchAll(BOLD)) {
    if (match.index > last) runs.push({ text: line.slice(last, match.index), bold: false });
    runs.push({ text: match[1] ?? "", bold: true });
    last = match.index + match[0].length;
  }
  if (last < line.length) runs.push({ text: line.slice(last), bold: false });
  return runs;
}

/** The message split at every line feed, each line as its runs. */
export function messageLines(content: string): Run[][] {
  return content.split("\n").map(lineRuns);
}

const TIME = new Intl.DateTimeFormat("es-ES", { hour: "2-digit", minute: "2-digit" });

/** The hour and minute of `timestamp` as Spain writes them, or null when it is not a date. */
export function messageTime(timestamp: string): string | null {
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? null : TIME.format(date);
}
