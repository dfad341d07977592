import { createMemoryHistory } from "@tanstack/react-router";
import { render } from "@testing-library/react";
import { setupServer } from "msw/node";
import { App } from "../app/App";
import { type ApiClient, createApiClient } from "../lib/api/client";
import { memoryTokenStore, persistentTokenStore } from "../lib/api/token-store";

export const API = "http://api.test";

/** A fake API server for screen tests; each file adds its handlers with `server.use`. */
export function apiServer() {
  const server = setupServer();
  beforeAll(() => server.listen({ onUnhandledRequest: "error" }));
  afterEach(() => server.resetHandlers());
  afterAll(() => server.close());
  return server;
}

export function browserClient(): ApiClient {
  return createApiClient({ baseUrl: API, signingKey: "", inShell: false, tokens: memoryTokenStore() });
}

export function shellClient(): ApiClient {
  return createApiClient({
    baseUrl: API,
    signingKey: "test-signing-key",
    inShell: true,
    tokens: persistentTokenStore(localStorage),
  });
}

/** The whole client at `path`, as a window would start it. */
export function renderApp(path: string, api: ApiClient = browserClient()) {
  const history = createMemoryHistory({ initialEntries: [path] });
  const view = render(<App api={api} history={history} />);
  return { ...view, history, api };
}

export const user = { id: "u1", firstName: "Ana", lastName: "López", email: "ana@example.com" };
