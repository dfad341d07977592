import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { z } from "zod";
import { frameRoute } from "../../lib/routing/routes";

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

export const scriptureRoutes = [bibleFrameRoute.addChildren([bibleRoute, bibleReaderRoute])] as const;
