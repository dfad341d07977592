import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { ProtectedRoute } from "../auth/ProtectedRoute";
import { rootRoute } from "../router/root";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const DashboardPage = lazyRouteComponent(() => import("./DashboardPage"), "DashboardPage");

const dashboardRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/dashboard",
  component: () => (
    <ProtectedRoute>
      <DashboardPage />
    </ProtectedRoute>
  ),
});

export const dashboardRoutes = [dashboardRoute] as const;
