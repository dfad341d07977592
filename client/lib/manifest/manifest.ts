import type { AnyRoute } from "@tanstack/react-router";
import type { ComponentType, ReactNode } from "react";
import type { SidebarEntrySpec } from "./sidebar";

/**
 * Where a feature's routes hang in the route tree:
 * - "root": outside the page frame (the public screens);
 * - "frame": inside the page frame;
 * - "organization": below /organizations/$orgId, inside the frame, with no session guard;
 * - "organizationSession": below /organizations/$orgId behind the session guard;
 * - "organizationWindow": below /organizations/$orgId behind the session guard, without the frame
 *   (screens that take the whole window).
 * Each route names the same parent in its own `getParentRoute`.
 */
export type RouteSlot = "root" | "frame" | "organization" | "organizationSession" | "organizationWindow";

export type FeatureRoutes = { readonly [S in RouteSlot]?: readonly AnyRoute[] };

export interface FeatureProvider {
  component: ComponentType<{ children: ReactNode }>;
  /** Subscribes to the realtime channel, so it sits inside the channel's provider. */
  listensToChannel?: boolean;
}

/**
 * What a feature adds to the application: its routes, its sidebar entries and its context
 * providers. The app builds the route tree, the sidebar and the provider stack from one list of
 * these. Declare a manifest with `satisfies FeatureManifest`, so its routes keep their own types
 * (the typed links of the whole client come from them).
 */
export interface FeatureManifest {
  /** The feature's folder under features/. */
  name: string;
  routes?: FeatureRoutes;
  sidebar?: readonly SidebarEntrySpec[];
  /** Nested in list order, outermost first, across the features in the app's list. */
  providers?: readonly FeatureProvider[];
}
