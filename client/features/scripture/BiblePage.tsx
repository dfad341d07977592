import { BibleWorkspace } from "./BibleWorkspace";

interface BiblePageProps {
  book?: string;
  ch?: number;
  v?: number;
}

/** /bible: the reader, optionally opened at a passage given in the search parameters. */
export function BiblePage({ book, ch, v }: BiblePageProps) {
  return <BibleWorkspace initialBookId={book} initialChapter={ch} initialVerse={v} />;
}
