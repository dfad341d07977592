import { FEATURE_DEFAULTS, FEATURE_KEYS, type FeatureMap } from "../../lib/contract/features";
import { chooseCurrentOrganization } from "./choice";
import { isFeatureOn } from "./features";
import { hasRoleAtLeast, type Organization } from "./types";

function org(id: string, enabledFeatures: FeatureMap | null = null): Organization {
  return {
    id,
    name: `Org ${id}`,
    slug: id,
    description: null,
    logoUrl: null,
    enabledFeatures,
    role: "member",
  };
}

describe("choosing the current organization", () => {
  const list = [org("a"), org("b"), org("c")];

  it.each([
    { name: "stored id still listed", orgs: list, stored: "b", current: "b", change: { kind: "keep" } },
    { name: "stored id gone", orgs: list, stored: "zzz", current: "a", change: { kind: "set", id: "a" } },
    { name: "nothing stored", orgs: list, stored: null, current: "a", change: { kind: "set", id: "a" } },
    { name: "no organizations", orgs: [], stored: "b", current: null, change: { kind: "remove" } },
    {
      name: "no organizations, nothing stored",
      orgs: [],
      stored: null,
      current: null,
      change: { kind: "remove" },
    },
  ])("$name", ({ orgs, stored, current, change }) => {
    const choice = chooseCurrentOrganization(orgs, stored);
    expect(choice.current?.id ?? null).toBe(current);
    expect(choice.stored).toEqual(change);
  });
});

describe("isFeatureOn", () => {
  it("is off for every key without a current organization", () => {
    for (const key of FEATURE_KEYS) expect(isFeatureOn(null, key)).toBe(false);
  });

  it("uses the defaults table when the organization has no map", () => {
    for (const key of FEATURE_KEYS) expect(isFeatureOn(org("a"), key)).toBe(FEATURE_DEFAULTS[key]);
    expect(isFeatureOn(org("a"), "documents")).toBe(false);
    expect(isFeatureOn(org("a"), "chat")).toBe(true);
  });

  it.each([
    { name: "a key missing from the map counts as on", map: { chat: false }, key: "documents", on: true },
    { name: "an explicit off wins over the default on", map: { chat: false }, key: "chat", on: false },
    { name: "an explicit on wins over the default off", map: { people: true }, key: "people", on: true },
    { name: "an empty map switches everything on", map: {}, key: "pastoral", on: true },
  ] as const)("$name", ({ map, key, on }) => {
    expect(isFeatureOn(org("a", map), key)).toBe(on);
  });
});

describe("role ladder", () => {
  it.each([
    ["admin", "manager", true],
    ["manager", "manager", true],
    ["contributor", "manager", false],
    ["viewer", "member", false],
    ["owner", "viewer", false],
    [undefined, "viewer", false],
  ] as const)("%s at least %s → %s", (role, minimum, allowed) => {
    expect(hasRoleAtLeast(role, minimum)).toBe(allowed);
  });
});
