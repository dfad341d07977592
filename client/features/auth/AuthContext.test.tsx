import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, waitFor } from "@testing-library/react";
import { HttpResponse, http } from "msw";
import type { ReactNode } from "react";
import { ApiClientContext } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { createQueryClient } from "../../lib/api/query-client";
import { API, apiServer, browserClient, shellClient, user } from "../../test-utils/app";
import { type AuthContextValue, AuthProvider, useAuth } from "./AuthContext";

const server = apiServer();

let session: AuthContextValue | undefined;
function Probe() {
  session = useAuth();
  return null;
}

function renderSession(client: ApiClient, reload: () => void = () => {}, extra?: ReactNode) {
  const queryClient = createQueryClient();
  render(
    <ApiClientContext.Provider value={client}>
      <QueryClientProvider client={queryClient}>
        <AuthProvider reload={reload}>
          <Probe />
          {extra}
        </AuthProvider>
      </QueryClientProvider>
    </ApiClientContext.Provider>,
  );
  return queryClient;
}

const current = () => {
  if (!session) throw new Error("no session rendered");
  return session;
};

beforeEach(() => {
  localStorage.clear();
  session = undefined;
});

describe("AuthContext", () => {
  it("inside the shell restores with the stored tokens and keeps the refresh token the answer leaves out", async () => {
    localStorage.setItem("orvanta_access_token", "access-0");
    localStorage.setItem("orvanta_refresh_token", "refresh-0");
    const seen: (string | null)[] = [];
    server.use(
      http.post(`${API}/api/auth/refresh`, ({ request }) => {
        seen.push(request.headers.get("Authorization"));
        return HttpResponse.json({ data: { accessToken: "access-1", user } });
      }),
    );
    renderSession(shellClient());
    expect(current().isLoading).toBe(true);
    await waitFor(() => expect(current().isLoading).toBe(false));
    expect(current()).toMatchObject({ user, isAuthenticated: true, isImpersonating: false });
    expect(seen).toEqual(["Bearer access-0"]);
    expect(localStorage.getItem("orvanta_access_token")).toBe("access-1");
    expect(localStorage.getItem("orvanta_refresh_token")).toBe("refresh-0");
  });

  it("a sign-in during a slow restore is not undone by the restore's failure", async () => {
    // The start-up call waits for the test; any later refresh is refused at once.
    let failRestore: () => void = () => {};
    let refreshes = 0;
    server.use(
      http.post(`${API}/api/auth/refresh`, () => {
        refreshes += 1;
        if (refreshes > 1) return HttpResponse.json({}, { status: 401 });
        return new Promise<Response>((resolve) => {
          failRestore = () => resolve(HttpResponse.json({}, { status: 401 }));
        });
      }),
      http.post(`${API}/api/auth/login`, () => HttpResponse.json({ data: { accessToken: "fresh", user } })),
    );
    const client = browserClient();
    renderSession(client);
    await waitFor(() => expect(refreshes).toBe(1));
    await act(() => current().login("ana@example.com", "secreta123"));
    act(() => failRestore());
    await waitFor(() => expect(current().isLoading).toBe(false));
    expect(current().user).toEqual(user);
    expect(client.getAccessToken()).toBe("fresh");
  });

  it("impersonates until the window reloads", async () => {
    server.use(
      http.post(`${API}/api/auth/refresh`, () => HttpResponse.json({ data: { accessToken: "staff", user } })),
    );
    const reload = vi.fn();
    const client = shellClient();
    localStorage.setItem("orvanta_refresh_token", "staff-refresh");
    const queryClient = renderSession(client, reload);
    await waitFor(() => expect(current().isLoading).toBe(false));
    queryClient.setQueryData(["organizations"], ["of the staff member"]);

    const other = { id: "u2", firstName: "Luis", lastName: "Mora", email: "luis@example.com" };
    act(() => current().impersonate("impersonated-token", other));
    expect(current()).toMatchObject({ user: other, isImpersonating: true });
    expect(localStorage.getItem("orvanta_access_token")).toBe("impersonated-token");
    expect(localStorage.getItem("orvanta_refresh_token")).toBe("staff-refresh");
    expect(queryClient.getQueryData(["organizations"])).toBeUndefined();

    act(() => current().stopImpersonating());
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("logout clears the session and the cache, then passes the server's failure on", async () => {
    server.use(
      http.post(`${API}/api/auth/refresh`, () =>
        HttpResponse.json({ data: { accessToken: "a", refreshToken: "r", user } }),
      ),
      http.post(`${API}/api/auth/logout`, () => HttpResponse.error()),
    );
    localStorage.setItem("orvanta_refresh_token", "r0");
    const queryClient = renderSession(shellClient());
    await waitFor(() => expect(current().isAuthenticated).toBe(true));
    queryClient.setQueryData(["profile"], { firstName: "Ana" });

    let failure: unknown;
    await act(() =>
      current()
        .logout()
        .catch((error: unknown) => {
          failure = error;
        }),
    );
    expect(failure).toBeInstanceOf(TypeError);
    expect(current()).toMatchObject({ user: null, isAuthenticated: false });
    expect(localStorage.getItem("orvanta_access_token")).toBeNull();
    expect(localStorage.getItem("orvanta_refresh_token")).toBeNull();
    expect(queryClient.getQueryData(["profile"])).toBeUndefined();
  });
});
