// The organization feature catalogue as the client reads it.
import catalogue from "@contract/features.json";

// Written out because a type cannot come from JSON; contract.test.ts checks that the catalogue
// lists exactly these keys, in this order.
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

interface FeatureEntry {
  key: FeatureKey;
  default: boolean;
  label: string | null;
  description: string | null;
  /** Switched only by platform staff: the settings screen does not offer it. */
  staffOnly?: boolean;
}

const FEATURES = catalogue.features as readonly FeatureEntry[];

/** What an organization that carries no feature map has switched on. */
export const FEATURE_DEFAULTS = Object.fromEntries(
  FEATURES.map((feature) => [feature.key, feature.default]),
) as Readonly<Record<FeatureKey, boolean>>;

/** How a key missing from an organization's map counts. */
export const MISSING_FEATURE_IS_ON: boolean = catalogue.missingKeyIsOn;

/** How the settings screen offers each section, in catalogue order; staff-only keys are left out. */
export const FEATURE_SETTINGS: ReadonlyArray<{ key: FeatureKey; label: string; description: string }> =
  FEATURES.flatMap(({ key, label, description, staffOnly }) =>
    staffOnly || label === null || description === null ? [] : [{ key, label, description }],
  );
