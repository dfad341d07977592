import { createRoute } from "@tanstack/react-router";
import { frameRoute } from "../../lib/routing/routes";
import { NotFoundPage } from "../../ui";
import { sessionGuard } from "../auth";

/**
 * `/organizations/$orgId` inside the frame: every organization-scoped screen hangs below it, so
 * its path starts here and its `orgId` parameter comes from here. It has no screen of its own.
 */
export const organizationRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/organizations/$orgId",
});

/** The same, behind the session guard: for screens that need a signed-in user. */
export const organizationSessionRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => organizationRoute,
  id: "session",
});

// The organization's own path has no screen: it shows the not-found page inside the frame, as an
// unknown path does.
const organizationIndexRoute = createRoute({
  getParentRoute: () => organizationRoute,
  path: "/",
  component: NotFoundPage,
});

export const organizationLayoutRoutes = [organizationIndexRoute] as const;
