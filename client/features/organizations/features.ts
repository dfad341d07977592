import {
  FEATURE_DEFAULTS,
  type FeatureKey,
  type FeatureMap,
  MISSING_FEATURE_IS_ON,
} from "../../lib/contract/features";
import type { Organization } from "./types";

/**
 * Whether `key` is on for `org`: off without an organization; otherwise looked up in its own map,
 * or in the defaults when it has none. A key missing from the map in use counts as on.
 */
export function isFeatureOn(org: Pick<Organization, "enabledFeatures"> | null, key: FeatureKey): boolean {
  if (org === null) return false;
  const map: FeatureMap = org.enabledFeatures ?? FEATURE_DEFAULTS;
  return map[key] ?? MISSING_FEATURE_IS_ON;
}
