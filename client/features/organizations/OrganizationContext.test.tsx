import { act, render, screen, waitFor } from "@testing-library/react";
import { OrganizationStateProvider, useOrganization } from "./OrganizationContext";
import { CURRENT_ORG_KEY } from "./storage";
import type { Organization } from "./types";

function org(id: string, chat = true): Organization {
  return {
    id,
    name: `Org ${id}`,
    slug: id,
    description: null,
    logoUrl: null,
    enabledFeatures: { chat },
    role: "admin",
  };
}

let exposed: ReturnType<typeof useOrganization> | null = null;
function Probe() {
  exposed = useOrganization();
  const { organizations, currentOrg, isLoading, isFeatureEnabled } = exposed;
  return (
    <p data-testid="state">
      {isLoading
        ? "loading"
        : `${organizations.length}|${currentOrg?.id ?? "none"}|${isFeatureEnabled("chat")}`}
    </p>
  );
}

function renderWith(userId: string | null, load: () => Promise<Organization[]>) {
  const view = render(
    <OrganizationStateProvider userId={userId} loadOrganizations={load} storage={localStorage}>
      <Probe />
    </OrganizationStateProvider>,
  );
  const rerender = (nextUser: string | null) =>
    view.rerender(
      <OrganizationStateProvider userId={nextUser} loadOrganizations={load} storage={localStorage}>
        <Probe />
      </OrganizationStateProvider>,
    );
  return { rerender };
}

const state = () => screen.getByTestId("state").textContent;

describe("OrganizationStateProvider", () => {
  beforeEach(() => {
    localStorage.clear();
    exposed = null;
  });

  it("restores the stored organization after signing out and in again", async () => {
    localStorage.setItem(CURRENT_ORG_KEY, "b");
    const load = vi.fn(async () => [org("a"), org("b", false)]);
    const { rerender } = renderWith("u1", load);
    await waitFor(() => expect(state()).toBe("2|b|false"));

    rerender(null);
    await waitFor(() => expect(state()).toBe("0|none|false"));
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBe("b");

    rerender("u1");
    await waitFor(() => expect(state()).toBe("2|b|false"));
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("switches and remembers the choice, and a refetch replaces a vanished organization by the first", async () => {
    let list = [org("a"), org("b", false)];
    renderWith("u1", async () => list);
    await waitFor(() => expect(state()).toBe("2|a|true"));
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBe("a");

    act(() => exposed?.setCurrentOrg(list[1] as Organization));
    expect(state()).toBe("2|b|false");
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBe("b");

    list = [org("c")];
    await act(() => exposed?.refetch());
    expect(state()).toBe("1|c|true");
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBe("c");
  });

  it("removes the stored id when the user belongs to no organization", async () => {
    localStorage.setItem(CURRENT_ORG_KEY, "gone");
    renderWith("u1", async () => []);
    await waitFor(() => expect(state()).toBe("0|none|false"));
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBeNull();
  });

  it("treats a failed list as no organizations and keeps the stored id", async () => {
    localStorage.setItem(CURRENT_ORG_KEY, "b");
    renderWith("u1", async () => {
      throw new Error("offline");
    });
    await waitFor(() => expect(state()).toBe("0|none|false"));
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBe("b");
  });

  it("ignores an answer that arrives after signing out", async () => {
    let resolve: (orgs: Organization[]) => void = () => {};
    const { rerender } = renderWith("u1", () => new Promise((r) => (resolve = r)));
    rerender(null);
    await act(async () => resolve([org("a")]));
    expect(state()).toBe("0|none|false");
    expect(localStorage.getItem(CURRENT_ORG_KEY)).toBeNull();
  });
});
