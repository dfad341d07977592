import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { ProtectedRoute } from "../auth/ProtectedRoute";
import { frameRoute } from "../frame/routes";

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
