import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { frameRoute } from "../../lib/routing/routes";
import { sessionGuard } from "../auth";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const DashboardPage = lazyRouteComponent(() => import("./DashboardPage"), "DashboardPage");

const dashboardRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => frameRoute,
  path: "/dashboard",
  component: DashboardPage,
});

export const dashboardRoutes = [dashboardRoute] as const;
