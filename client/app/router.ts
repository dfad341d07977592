import { createRouter, type RouterHistory } from "@tanstack/react-router";
import type { ApiClient } from "../lib/api/client";
import { FramedNotFound } from "./frame/frame-route";
import { RouteErrorView } from "./frame/RouteErrorView";
import { routeTree } from "./route-tree";

export function createAppRouter(options: { api: ApiClient; history?: RouterHistory }) {
  return createRouter({
    routeTree,
    history: options.history,
    context: { api: options.api },
    defaultPreload: "intent",
    defaultNotFoundComponent: FramedNotFound,
    defaultErrorComponent: RouteErrorView,
  });
}

export type AppRouter = ReturnType<typeof createAppRouter>;

declare module "@tanstack/react-router" {
  interface Register {
    router: AppRouter;
  }
}
