import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { z } from "zod";
import { frameRoute } from "../../lib/routing/routes";
import { textParamWithDefault } from "../../lib/routing/search";
import { sessionGuard } from "../auth";

// The reader needs no sign-in. Number parameters arrive as text and must convert to a number.
const optionalNumber = z.coerce.number().optional();

// Screens load on first visit, so the sign-in screen's script carries none of them.
const screens = () => import("./BibleScreens");

/** The Bible frame inside the application frame: every Bible screen shares its navigation and badge. */
const bibleFrameRoute = createRoute({
  getParentRoute: () => frameRoute,
  id: "bible-frame",
  component: lazyRouteComponent(screens, "BibleFrameScreen"),
});

const bibleRoute = createRoute({
  getParentRoute: () => bibleFrameRoute,
  path: "/bible",
  validateSearch: z.object({ book: z.string().optional(), ch: optionalNumber, v: optionalNumber }),
  component: lazyRouteComponent(screens, "BibleScreen"),
});

const bibleReaderRoute = createRoute({
  getParentRoute: () => bibleFrameRoute,
  path: "/bible/$bookId/$chapter",
  validateSearch: z.object({ verse: optionalNumber }),
  component: lazyRouteComponent(screens, "BibleReaderScreen"),
});

// Fixed segments win over the reader's /bible/$bookId/$chapter.
const bibleSearchRoute = createRoute({
  getParentRoute: () => bibleFrameRoute,
  path: "/bible/search",
  validateSearch: z.object({ q: textParamWithDefault("") }),
  component: lazyRouteComponent(screens, "BibleSearchScreen"),
});

const bibleConcordanceRoute = createRoute({
  getParentRoute: () => bibleFrameRoute,
  path: "/bible/concordance",
  component: lazyRouteComponent(screens, "BibleConcordanceScreen"),
});

// A reader's collections are theirs: signed in only.
const bibleCollectionsRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => bibleFrameRoute,
  path: "/bible/collections",
  component: lazyRouteComponent(screens, "BibleCollectionsScreen"),
});

const bibleCollectionRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => bibleFrameRoute,
  path: "/bible/collections/$collectionId",
  // Another collection starts with its edit form closed.
  remountDeps: ({ params }) => params.collectionId,
  component: lazyRouteComponent(screens, "BibleCollectionScreen"),
});

export const scriptureRoutes = [
  bibleFrameRoute.addChildren([
    bibleRoute,
    bibleSearchRoute,
    bibleConcordanceRoute,
    bibleCollectionsRoute,
    bibleCollectionRoute,
    bibleReaderRoute,
  ]),
] as const;
