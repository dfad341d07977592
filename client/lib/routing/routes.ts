import { createRootRouteWithContext, createRoute, Outlet } from "@tanstack/react-router";
import type { ApiClient } from "../api/client";

declare module "@tanstack/react-router" {
  interface StaticDataRouteOption {
    /** The screen needs a signed-in user: the frame waits for the session and guards it. */
    session?: boolean;
  }
}

/** What every route's guards and loaders receive. */
export interface RouterContext {
  api: ApiClient;
}

/** The root every route hangs from; the public screens hang here directly. */
export const rootRoute = createRootRouteWithContext<RouterContext>()({
  component: Outlet,
});

/**
 * The page frame as a pathless layout: every screen drawn inside the frame is a child of this
 * route, so the sidebar stays mounted (open sections, scroll) while moving between screens.
 * Features hang their screens here; the app gives the frame its look when it builds the tree.
 */
export const frameRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: "frame",
});
