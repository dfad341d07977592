import { createRoute, Outlet } from "@tanstack/react-router";
import { frameRoute, rootRoute } from "../../lib/routing/routes";
import { LoadingSpinner, NotFoundPage } from "../../ui";
import { ProtectedRoute, sessionGuard } from "../auth";
import { useOrganization } from "./OrganizationContext";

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

/** Its screen once an organization is current; while the list loads, the full-window wait. */
function CurrentOrganizationOutlet() {
  const { currentOrg, isLoading } = useOrganization();
  if (currentOrg === null) return isLoading ? <LoadingSpinner /> : null;
  return <Outlet />;
}

/**
 * `/organizations/$orgId` outside the frame, behind the session guard: for screens that take the
 * whole window (the projection workspace, projection control). Nobody signed out sees them, and
 * they wait until an organization is current, so their feature guards can decide.
 */
export const organizationWindowRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => rootRoute,
  path: "/organizations/$orgId",
  component: function OrganizationWindow() {
    return (
      <ProtectedRoute>
        <CurrentOrganizationOutlet />
      </ProtectedRoute>
    );
  },
});

// The organization's own path has no screen: it shows the not-found page inside the frame, as an
// unknown path does.
const organizationIndexRoute = createRoute({
  getParentRoute: () => organizationRoute,
  path: "/",
  component: NotFoundPage,
});

export const organizationLayoutRoutes = [organizationIndexRoute] as const;
