import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { organizationSessionRoute } from "../organizations";

const BillingPage = lazyRouteComponent(() => import("./BillingPage"), "BillingPage");

// Behind the session guard: its first call must wait for the session, which after the payment
// page's return (a fresh page load) is still being restored.
const billingRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "billing",
  // Another organization's billing is a new opening.
  remountDeps: ({ params }) => params,
  component: function BillingRoute() {
    const { orgId } = billingRoute.useParams();
    return <BillingPage orgId={orgId} />;
  },
});

export const billingRoutes = [billingRoute] as const;
