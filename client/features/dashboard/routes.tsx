import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { frameRoute } from "../../lib/routing/routes";
import { ProtectedRoute } from "../auth";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const DashboardPage = lazyRouteComponent(() => import("./DashboardPage"), "DashboardPage");

const dashboardRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/dashboard",
  component: () => (
    <ProtectedRoute>
      <DashboardPage />
    </ProtectedRoute>
  ),
});

export const dashboardRoutes = [dashboardRoute] as const;
