import { adminManifest } from "../features/admin";
import { authManifest } from "../features/auth";
import { billingManifest } from "../features/billing";
import { churchManifest } from "../features/church";
import { communityManifest } from "../features/community";
import { dashboardManifest } from "../features/dashboard";
import { musicManifest } from "../features/music";
import { organizationsManifest } from "../features/organizations";
import { profileManifest } from "../features/profile";
import { scriptureManifest } from "../features/scripture";
import { seminaryManifest } from "../features/seminary";
import { worshipManifest } from "../features/worship";
import type { FeatureManifest } from "../lib/manifest/manifest";
import type { SidebarEntrySpec } from "../lib/manifest/sidebar";

/**
 * Every feature of the client. The route tree, the sidebar and the provider stack are built from
 * this list, so adding a domain is one line here. Providers nest in list order, so a feature comes
 * after those whose contexts it reads; the sidebar follows each entry's own `order`.
 *
 * Only the manifests are used here: the client's package.json declares its modules free of side
 * effects (style sheets aside), so what else a feature's index exports stays out of the first
 * script unless a screen there uses it.
 */
export const FEATURES = [
  authManifest,
  organizationsManifest,
  dashboardManifest,
  profileManifest,
  billingManifest,
  scriptureManifest,
  musicManifest,
  seminaryManifest,
  worshipManifest,
  communityManifest,
  churchManifest,
  adminManifest,
] as const;

const manifests: readonly FeatureManifest[] = FEATURES;

/** Every feature's sidebar entries, in sidebar order. */
export const SIDEBAR_ENTRIES: readonly SidebarEntrySpec[] = manifests
  .flatMap((feature) => feature.sidebar ?? [])
  .sort((a, b) => a.order - b.order);

/** Every feature's context providers, outermost first. */
export const FEATURE_PROVIDERS = manifests.flatMap((feature) => feature.providers ?? []);
