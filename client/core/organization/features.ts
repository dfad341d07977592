import type { Organization } from "./types";

export const FEATURE_KEYS = [
  "seminary",
  "worship",
  "worshipMedia",
  "chat",
  "bible",
  "aiAssistant",
  "pastoral",
  "people",
  "documents",
] as const;

export type FeatureKey = (typeof FEATURE_KEYS)[number];

export type FeatureMap = Partial<Record<FeatureKey, boolean>>;

/** What an organization that carries no feature map has switched on. */
export const FEATURE_DEFAULTS: Readonly<Record<FeatureKey, boolean>> = {
  seminary: true,
  worship: true,
  worshipMedia: false,
  chat: true,
  bible: true,
  aiAssistant: true,
  pastoral: false,
  people: false,
  documents: false,
};

/**
 * Whether `key` is on for `org`: off without an organization; otherwise looked up in its own map,
 * or in the defaults when it has none. A key missing from the map in use counts as on.
 */
export function isFeatureOn(org: Pick<Organization, "enabledFeatures"> | null, key: FeatureKey): boolean {
  if (org === null) return false;
  const map: FeatureMap = org.enabledFeatures ?? FEATURE_DEFAULTS;
  return map[key] ?? true;
}
