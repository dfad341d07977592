import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { frameRoute } from "../../lib/routing/routes";
import { sessionGuard } from "../auth";

const ProfilePage = lazyRouteComponent(() => import("./ProfilePage"), "ProfilePage");

const profileRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => frameRoute,
  path: "/profile",
  component: ProfilePage,
});

export const profileRoutes = [profileRoute] as const;
