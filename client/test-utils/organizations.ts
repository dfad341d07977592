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

/** A request the fake server received: method, path and JSON body (if any). */
export interface Received {
  method: string;
  path: string;
  body: unknown;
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

/** Records every request to the given method and path pattern, answering with `answer`. */
export function record(
  server: SetupServer,
  method: "post" | "patch" | "delete",
  path: string,
  answer: () => Response | Promise<Response>,
): Received[] {
  const received: Received[] = [];
  server.use(
    http[method](`${API}${path}`, async ({ request }) => {
      const text = await request.text();
      received.push({
        method: request.method,
        path: new URL(request.url).pathname,
        body: text ? JSON.parse(text) : undefined,
      });
      return answer();
    }),
  );
  return received;
}

/** A promise a test resolves when it chooses, to hold an answer back. */
export function deferred() {
  let release: () => void = () => {};
  const promise = new Promise<void>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}
