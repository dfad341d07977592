import { configure } from "@testing-library/react";
import { HttpResponse, http, ws } from "msw";
import type { SetupServer } from "msw/node";
import type { Organization } from "../features/organizations";
import { API, user } from "./app";

// Screens load lazily and the machine is shared: give every wait a few seconds.
configure({ asyncUtilTimeout: 5000 });

export function organization(overrides: Partial<Organization> & Pick<Organization, "id">): Organization {
  return {
    name: `Org ${overrides.id}`,
    slug: overrides.id,
    description: null,
    logoUrl: null,
    enabledFeatures: null,
    role: "admin",
    ...overrides,
  };
}

/**
 * A signed-in session whose organization list is `orgs` (read on every call, so a test can
 * change it), with the frame's own calls answered. Returns how often the list was fetched.
 */
export function signedInWith(server: SetupServer, orgs: () => Organization[]) {
  const counts = { organizationLists: 0 };
  localStorage.clear();
  server.use(
    http.post(`${API}/api/auth/refresh`, () =>
      HttpResponse.json({ data: { accessToken: "access-1", user } }),
    ),
    http.get(`${API}/api/organizations`, () => {
      counts.organizationLists += 1;
      return HttpResponse.json({ data: orgs() });
    }),
    http.get(`${API}/api/admin/me`, () => HttpResponse.json({ error: "No eres staff" }, { status: 403 })),
    http.get(`${API}/api/organizations/:orgId/conversations`, () => HttpResponse.json({ data: [] })),
    // The realtime channel connects as soon as a session exists; it has nothing to say here.
    ws.link("ws://*/api/ws").addEventListener("connection", () => {}),
  );
  return counts;
}
