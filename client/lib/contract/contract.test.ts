import eventJson from "@contract/events.json";
import featureJson from "@contract/features.json";
import messageJson from "@contract/messages.json";
import planJson from "@contract/plans.json";
import roleJson from "@contract/roles.json";
import { REALTIME_EVENTS } from "./events";
import { FEATURE_DEFAULTS, FEATURE_KEYS, FEATURE_SETTINGS, MISSING_FEATURE_IS_ON } from "./features";
import { VALIDATION_MESSAGES } from "./messages";
import { FREE_PLAN, PLANS, SUBSCRIPTION_STATUSES } from "./plans";
import { DEFAULT_MEMBER_ROLE, MEMBER_ROLE_OPTIONS, ORGANIZATION_ROLES } from "./roles";

describe("feature catalogue", () => {
  it("lists exactly the client's feature keys, in their order", () => {
    expect(featureJson.features.map((feature) => feature.key)).toEqual(FEATURE_KEYS);
  });

  it("gives the defaults and the missing-key rule as the catalogue states them", () => {
    expect(FEATURE_DEFAULTS).toEqual(
      Object.fromEntries(featureJson.features.map((feature) => [feature.key, feature.default])),
    );
    expect(MISSING_FEATURE_IS_ON).toBe(featureJson.missingKeyIsOn);
  });

  it("offers in the settings every key but the staff-only ones, each with its label and description", () => {
    const offered = featureJson.features.filter((feature) => !("staffOnly" in feature && feature.staffOnly));
    expect(FEATURE_SETTINGS).toEqual(
      offered.map(({ key, label, description }) => ({ key, label, description })),
    );
    for (const setting of FEATURE_SETTINGS) {
      expect(typeof setting.label).toBe("string");
      expect(typeof setting.description).toBe("string");
    }
    expect(FEATURE_SETTINGS.map((setting) => setting.key)).not.toContain("pastoral");
  });
});

describe("role catalogue", () => {
  it("is the client's ladder, lowest first, with its labels and a default on it", () => {
    expect(roleJson.ladder.map((role) => role.value)).toEqual(ORGANIZATION_ROLES);
    expect(MEMBER_ROLE_OPTIONS).toEqual(roleJson.ladder);
    expect(ORGANIZATION_ROLES).toContain(DEFAULT_MEMBER_ROLE);
    expect(DEFAULT_MEMBER_ROLE).toBe(roleJson.defaultForNewMember);
  });
});

describe("event catalogue", () => {
  it("lists exactly the events the client names", () => {
    expect(eventJson.events.map((event) => event.name).sort()).toEqual(Object.values(REALTIME_EVENTS).sort());
  });
});

describe("plans and messages", () => {
  it("reads the plans, their states and the free plan, which is listed and costs nothing", () => {
    expect(PLANS).toEqual(planJson.plans);
    expect(SUBSCRIPTION_STATUSES).toEqual(planJson.statuses);
    expect(PLANS.find((plan) => plan.value === FREE_PLAN)?.paid).toBe(false);
  });

  it("reads the validation sentences", () => {
    expect(VALIDATION_MESSAGES).toEqual(messageJson.messages);
  });
});
