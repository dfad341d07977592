import { BibleWorkspace } from "./BibleWorkspace";

interface BibleReaderPageProps {
  bookId: string;
  chapter: string;
  verse?: number;
}

/** /bible/{bookId}/{chapter}: the reader at a passage. */
export function BibleReaderPage({ bookId, chapter, verse }: BibleReaderPageProps) {
  const chapterNumber = Number(chapter);
  return (
    <BibleWorkspace
      initialBookId={bookId}
      initialChapter={Number.isInteger(chapterNumber) && chapterNumber >= 1 ? chapterNumber : undefined}
      initialVerse={verse}
    />
  );
}
