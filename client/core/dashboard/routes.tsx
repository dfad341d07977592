import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { ProtectedRoute } from "../auth/ProtectedRoute";
import { frameRoute } from "../frame/routes";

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
