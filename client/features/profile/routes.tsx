import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { frameRoute } from "../../lib/routing/routes";
import { ProtectedRoute } from "../auth";

const ProfilePage = lazyRouteComponent(() => import("./ProfilePage"), "ProfilePage");

const profileRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/profile",
  component: () => (
    <ProtectedRoute>
      <ProfilePage />
    </ProtectedRoute>
  ),
});

export const profileRoutes = [profileRoute] as const;
