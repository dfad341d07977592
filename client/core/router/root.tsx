import { createRootRouteWithContext, Outlet } from "@tanstack/react-router";
import type { ApiClient } from "../api/client";

/** What every route's guards and loaders receive. */
export interface RouterContext {
  api: ApiClient;
}

/** The root every feature's routes hang from (see route-table.ts). */
export const rootRoute = createRootRouteWithContext<RouterContext>()({
  component: Outlet,
});
