import { createRoute } from "@tanstack/react-router";
import { z } from "zod";
import { rootRoute } from "../core/router/root";
import { BiblePage } from "./BiblePage";
import { BibleReaderPage } from "./BibleReaderPage";

// The reader needs no sign-in. Number parameters arrive as text and must convert to a number.
const optionalNumber = z.coerce.number().optional();

const bibleRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/bible",
  validateSearch: z.object({ book: z.string().optional(), ch: optionalNumber, v: optionalNumber }),
  component: function BibleRoute() {
    const { book, ch, v } = bibleRoute.useSearch();
    return <BiblePage book={book} ch={ch} v={v} />;
  },
});

const bibleReaderRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/bible/$bookId/$chapter",
  validateSearch: z.object({ verse: optionalNumber }),
  component: function BibleReaderRoute() {
    const { bookId, chapter } = bibleReaderRoute.useParams();
    const { verse } = bibleReaderRoute.useSearch();
    return <BibleReaderPage bookId={bookId} chapter={chapter} verse={verse} />;
  },
});

export const scriptureRoutes = [bibleRoute, bibleReaderRoute] as const;
