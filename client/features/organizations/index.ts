import type { FeatureManifest } from "../../lib/manifest/manifest";
import { organizationLayoutRoutes } from "./layout";
import { OrganizationProvider } from "./OrganizationProvider";
import { organizationsFrameRoutes, organizationsSessionRoutes } from "./routes";

export { membersQuery, organizationPath } from "./api";
export { FeatureGate } from "./FeatureGate";
export { isFeatureOn } from "./features";
export { organizationRoute, organizationSessionRoute, organizationWindowRoute } from "./layout";
export { type OrganizationContextValue, useOrganization } from "./OrganizationContext";
export { slugFromName } from "./slug";
export { hasRoleAtLeast, type Member, type Organization } from "./types";

/**
 * The user's organizations: the current one with its features and roles, the screens that list,
 * create and configure them, and the layout every organization-scoped route hangs from.
 */
export const organizationsManifest = {
  name: "organizations",
  routes: {
    frame: organizationsFrameRoutes,
    organization: organizationLayoutRoutes,
    organizationSession: organizationsSessionRoutes,
  },
  sidebar: [
    {
      kind: "item",
      order: 20,
      scope: "everyone",
      label: "Organizaciones",
      to: "/organizations",
      icon: "building",
      exact: true,
    },
  ],
  providers: [{ component: OrganizationProvider }],
} satisfies FeatureManifest;
