import { createRoute } from "@tanstack/react-router";
import { ProtectedRoute } from "../auth/ProtectedRoute";
import { rootRoute } from "../router/root";
import { DashboardPage } from "./DashboardPage";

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
