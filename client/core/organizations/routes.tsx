import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { ProtectedRoute } from "../auth/ProtectedRoute";
import { frameRoute } from "../frame/routes";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const OrganizationsPage = lazyRouteComponent(() => import("./OrganizationsPage"), "OrganizationsPage");
const OrganizationSettingsPage = lazyRouteComponent(
  () => import("./OrganizationSettingsPage"),
  "OrganizationSettingsPage",
);
const BillingPage = lazyRouteComponent(() => import("./BillingPage"), "BillingPage");

const organizationsRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/organizations",
  component: () => (
    <ProtectedRoute>
      <OrganizationsPage />
    </ProtectedRoute>
  ),
});

const settingsRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/organizations/$orgId/settings",
  component: function SettingsRoute() {
    const { orgId } = settingsRoute.useParams();
    return (
      <ProtectedRoute>
        <OrganizationSettingsPage key={orgId} orgId={orgId} />
      </ProtectedRoute>
    );
  },
});

// Guarded too: its first call must wait for the session, which after the payment page's return
// (a fresh page load) is still being restored.
const billingRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/organizations/$orgId/billing",
  component: function BillingRoute() {
    const { orgId } = billingRoute.useParams();
    return (
      <ProtectedRoute>
        <BillingPage key={orgId} orgId={orgId} />
      </ProtectedRoute>
    );
  },
});

export const organizationsRoutes = [organizationsRoute, settingsRoute, billingRoute] as const;
