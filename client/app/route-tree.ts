import {
  organizationRoute,
  organizationSessionRoute,
  organizationWindowRoute,
} from "../features/organizations";
import type { FeatureManifest, RouteSlot } from "../lib/manifest/manifest";
import { frameRoute, rootRoute } from "../lib/routing/routes";
import { NotFoundPage } from "../ui";
import { FEATURES } from "./features";
import { FrameScreen } from "./frame/frame-route";

/** The routes the listed features hang in `slot`, with their own types (the typed links come from them). */
type RoutesIn<S extends RouteSlot> = (typeof FEATURES)[number] extends infer Feature
  ? Feature extends { routes: { [K in S]: ReadonlyArray<infer Route> } }
    ? Route
    : never
  : never;

function routesIn<S extends RouteSlot>(slot: S): RoutesIn<S>[] {
  const manifests: readonly FeatureManifest[] = FEATURES;
  return manifests.flatMap((feature) => feature.routes?.[slot] ?? []) as RoutesIn<S>[];
}

// The frame's anchor lives in lib so features can hang their screens on it; its look is the app's.
// Already inside the frame, an unknown path gets the not-found page alone.
frameRoute.update({ component: FrameScreen, notFoundComponent: NotFoundPage });

export const routeTree = rootRoute.addChildren([
  ...routesIn("root"),
  organizationWindowRoute.addChildren(routesIn("organizationWindow")),
  frameRoute.addChildren([
    ...routesIn("frame"),
    organizationRoute.addChildren([
      ...routesIn("organization"),
      organizationSessionRoute.addChildren(routesIn("organizationSession")),
    ]),
  ]),
]);
