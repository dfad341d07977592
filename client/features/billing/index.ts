import type { FeatureManifest } from "../../lib/manifest/manifest";
import { billingRoutes } from "./routes";

/** The organization's plan and its payment. */
export const billingManifest = {
  name: "billing",
  routes: { organizationSession: billingRoutes },
} satisfies FeatureManifest;
