import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { frameRoute } from "../../lib/routing/routes";
import { sessionGuard } from "../auth";
import { organizationSessionRoute } from "./layout";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const OrganizationsPage = lazyRouteComponent(() => import("./OrganizationsPage"), "OrganizationsPage");
const OrganizationSettingsPage = lazyRouteComponent(
  () => import("./OrganizationSettingsPage"),
  "OrganizationSettingsPage",
);

const organizationsRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => frameRoute,
  path: "/organizations",
  component: OrganizationsPage,
});

const settingsRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "settings",
  // Another organization's settings are a new opening.
  remountDeps: ({ params }) => params,
  component: function SettingsRoute() {
    const { orgId } = settingsRoute.useParams();
    return <OrganizationSettingsPage orgId={orgId} />;
  },
});

export const organizationsFrameRoutes = [organizationsRoute] as const;
export const organizationsSessionRoutes = [settingsRoute] as const;
