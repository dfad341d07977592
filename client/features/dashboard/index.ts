import type { FeatureManifest } from "../../lib/manifest/manifest";
import { dashboardRoutes } from "./routes";

/** The signed-in landing screen. */
export const dashboardManifest = {
  name: "dashboard",
  routes: { frame: dashboardRoutes },
  sidebar: [
    {
      kind: "item",
      order: 10,
      scope: "everyone",
      label: "Panel principal",
      to: "/dashboard",
      icon: "home",
      exact: true,
    },
  ],
} satisfies FeatureManifest;
