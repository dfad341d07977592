import { createRoute, Outlet } from "@tanstack/react-router";
import { z } from "zod";
import { frameRoute } from "../core/frame/routes";
import { BibleLayout } from "./BibleLayout";
import { BiblePage } from "./BiblePage";
import { BibleReaderPage } from "./BibleReaderPage";

// The reader needs no sign-in. Number parameters arrive as text and must convert to a number.
const optionalNumber = z.coerce.number().optional();

/** The Bible frame inside the application frame: every Bible screen shares its navigation and badge. */
const bibleFrameRoute = createRoute({
  getParentRoute: () => frameRoute,
  id: "bible-frame",
  component: function BibleFrameRoute() {
    return (
      <BibleLayout>
        <Outlet />
      </BibleLayout>
    );
  },
});

const bibleRoute = createRoute({
  getParentRoute: () => bibleFrameRoute,
  path: "/bible",
  validateSearch: z.object({ book: z.string().optional(), ch: optionalNumber, v: optionalNumber }),
  component: function BibleRoute() {
    const { book, ch, v } = bibleRoute.useSearch();
    return <BiblePage book={book} ch={ch} v={v} />;
  },
});

const bibleReaderRoute = createRoute({
  getParentRoute: () => bibleFrameRoute,
  path: "/bible/$bookId/$chapter",
  validateSearch: z.object({ verse: optionalNumber }),
  component: function BibleReaderRoute() {
    const { bookId, chapter } = bibleReaderRoute.useParams();
    const { verse } = bibleReaderRoute.useSearch();
    return <BibleReaderPage bookId={bookId} chapter={chapter} verse={verse} />;
  },
});

export const scriptureRoutes = [bibleFrameRoute.addChildren([bibleRoute, bibleReaderRoute])] as const;
