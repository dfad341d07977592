import { createRouter, type RouterHistory } from "@tanstack/react-router";
import type { ApiClient } from "../api/client";
import { RouteErrorView } from "../frame/RouteErrorView";
import { FramedNotFound } from "../frame/routes";
import { routeTree } from "./route-table";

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
