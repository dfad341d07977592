import { Outlet, useParams, useSearch } from "@tanstack/react-router";
import { BibleLayout } from "./BibleLayout";
import { BiblePage } from "./BiblePage";
import { BibleReaderPage } from "./BibleReaderPage";
import { BibleCollectionDetailPage } from "./marks/BibleCollectionDetailPage";
import { BibleCollectionsPage } from "./marks/BibleCollectionsPage";
import { BibleConcordancePage } from "./word-search/BibleConcordancePage";
import { BibleSearchPage } from "./word-search/BibleSearchPage";

// The Bible screens as their routes draw them, loaded on the first visit to /bible. The routes
// have validated the search parameters already.

export function BibleFrameScreen() {
  return (
    <BibleLayout>
      <Outlet />
    </BibleLayout>
  );
}

export function BibleScreen() {
  const { book, ch, v } = useSearch({ strict: false }) as { book?: string; ch?: number; v?: number };
  return <BiblePage book={book} ch={ch} v={v} />;
}

export function BibleReaderScreen() {
  const { bookId = "", chapter = "" } = useParams({ strict: false }) as { bookId?: string; chapter?: string };
  const { verse } = useSearch({ strict: false }) as { verse?: number };
  return <BibleReaderPage bookId={bookId} chapter={chapter} verse={verse} />;
}

export function BibleSearchScreen() {
  const { q = "" } = useSearch({ strict: false }) as { q?: string };
  return <BibleSearchPage query={q} />;
}

export function BibleConcordanceScreen() {
  return <BibleConcordancePage />;
}

export function BibleCollectionsScreen() {
  return <BibleCollectionsPage />;
}

export function BibleCollectionScreen() {
  const { collectionId = "" } = useParams({ strict: false }) as { collectionId?: string };
  return <BibleCollectionDetailPage collectionId={collectionId} />;
}
