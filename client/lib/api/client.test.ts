import { createApiClient } from "./client";
import { ApiResponseError } from "./errors";
import { signRequest } from "./signature";
import { memoryTokenStore, persistentTokenStore, REFRESH_TOKEN_KEY, type TokenStore } from "./token-store";

const BASE = "http://api.test";
const KEY = "unit-signing-key";
const NOW = 1_700_000_000_000;

interface Call {
  url: string;
  method: string;
  headers: Headers;
  body: RequestInit["body"];
  credentials: RequestCredentials | undefined;
  keepalive: boolean | undefined;
}

type Responder = (call: Call) => Response | Promise<Response>;

/** A fetch double that records every call and answers through `respond`. */
function fetchDouble(respond: Responder) {
  const calls: Call[] = [];
  const fetch = async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const call: Call = {
      url: String(input),
      method: init.method ?? "GET",
      headers: new Headers(init.headers),
      body: init.body,
      credentials: init.credentials,
      keepalive: init.keepalive,
    };
    calls.push(call);
    return respond(call);
  };
  return { calls, fetch: fetch as typeof globalThis.fetch };
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

function shellClient(respond: Responder, tokens: TokenStore = persistentTokenStore(localStorage)) {
  const double = fetchDouble(respond);
  const client = createApiClient({
    baseUrl: BASE,
    signingKey: KEY,
    inShell: true,
    tokens,
    fetch: double.fetch,
    now: () => NOW,
  });
  return { client, calls: double.calls, tokens };
}

function browserClient(respond: Responder) {
  const double = fetchDouble(respond);
  const tokens = memoryTokenStore();
  const client = createApiClient({
    baseUrl: BASE,
    signingKey: KEY,
    inShell: false,
    tokens,
    fetch: double.fetch,
  });
  return { client, calls: double.calls, tokens };
}

const isRefresh = (call: Call) => call.url === `${BASE}/api/auth/refresh`;

beforeEach(() => localStorage.clear());

describe("request headers", () => {
  it("inside the shell signs the exact JSON text sent and sends no cookies", async () => {
    const { client, calls } = shellClient(() => json(200, { data: 1 }));
    client.setAccessToken("tok-1");
    await client.post(
      "/api/things?draft=1",
      { name: "Ana" },
      { headers: { Authorization: "mine", "X-Extra": "1" } },
    );

    const [call] = calls;
    expect(call?.url).toBe(`${BASE}/api/things?draft=1`);
    expect(call?.body).toBe('{"name":"Ana"}');
    expect(call?.credentials).toBe("omit");
    expect(call?.headers.get("Content-Type")).toBe("application/json");
    expect(call?.headers.get("Authorization")).toBe("Bearer tok-1");
    expect(call?.headers.get("X-Extra")).toBe("1");
    expect(call?.headers.get("X-Client-Type")).toBe("desktop");
    expect(call?.headers.get("X-App-Timestamp")).toBe(String(NOW));
    const expected = await signRequest(KEY, {
      timestamp: String(NOW),
      method: "POST",
      path: "/api/things",
      bodyText: '{"name":"Ana"}',
    });
    expect(call?.headers.get("X-App-Signature")).toBe(expected);
  });

  it("does not sign the query string", async () => {
    const { client, calls } = shellClient(() => json(200, {}));
    await client.get("/api/organizations/42/courses?page=2&limit=10");
    const unsignedQuery = await signRequest(KEY, {
      timestamp: String(NOW),
      method: "GET",
      path: "/api/organizations/42/courses",
      bodyText: undefined,
    });
    expect(calls[0]?.headers.get("X-App-Signature")).toBe(unsignedQuery);
  });

  it.each([
    ["outside the shell", false, KEY],
    ["with an empty signing key", true, ""],
  ])("%s sends no signature headers", async (_label, inShell, signingKey) => {
    const double = fetchDouble(() => json(200, {}));
    const client = createApiClient({
      baseUrl: BASE,
      signingKey,
      inShell,
      tokens: memoryTokenStore(),
      fetch: double.fetch,
    });
    await client.get("/api/x");
    const headers = double.calls[0]?.headers;
    expect(headers?.has("X-App-Signature")).toBe(false);
    expect(headers?.has("X-App-Timestamp")).toBe(false);
    expect(headers?.has("X-Client-Type")).toBe(false);
    expect(headers?.has("Content-Type")).toBe(false);
    expect(headers?.has("Authorization")).toBe(false);
  });

  it("outside the shell sends the cookies and keeps the token in memory only", async () => {
    const { client, calls } = browserClient(() => json(200, {}));
    client.setAccessToken("tok");
    await client.delete("/api/x");
    expect(calls[0]?.credentials).toBe("include");
    expect(localStorage.length).toBe(0);
  });

  it("uploads the form as is, unsigned body, content type left to the encoder", async () => {
    const { client, calls } = shellClient(() => json(201, { data: { id: "f1" } }));
    const form = new FormData();
    form.append("file", new Blob(["abc"]), "a.txt");
    expect(await client.upload("/api/files", form)).toEqual({ data: { id: "f1" } });
    expect(calls[0]?.body).toBe(form);
    expect(calls[0]?.headers.has("Content-Type")).toBe(false);
    const noBody = await signRequest(KEY, {
      timestamp: String(NOW),
      method: "POST",
      path: "/api/files",
      bodyText: undefined,
    });
    expect(calls[0]?.headers.get("X-App-Signature")).toBe(noBody);
  });
});

describe("keep-alive", () => {
  it("is asked for only by the requests that need it", async () => {
    const { client, calls } = browserClient(() => json(200, {}));
    await client.post("/api/progress", { seconds: 12 }, { keepAlive: true });
    await client.post("/api/other", {});
    await client.get("/api/x");
    expect(calls.map((call) => [call.url, call.keepalive])).toEqual([
      [`${BASE}/api/progress`, true],
      [`${BASE}/api/other`, false],
      [`${BASE}/api/x`, false],
    ]);
  });

  it("holds for the repeat after a refreshed session, inside the shell still signed", async () => {
    localStorage.setItem("orvanta_access_token", "old");
    localStorage.setItem(REFRESH_TOKEN_KEY, "refresh-1");
    const { client, calls } = shellClient((call) => {
      if (isRefresh(call)) return json(200, { data: { accessToken: "new" } });
      return call.headers.get("Authorization") === "Bearer new"
        ? new Response(null, { status: 204 })
        : json(401, {});
    });
    await client.put("/api/progress", { seconds: 12 }, { keepAlive: true });
    const reports = calls.filter((call) => !isRefresh(call));
    expect(reports.map((call) => call.keepalive)).toEqual([true, true]);
    expect(reports[1]?.headers.has("X-App-Signature")).toBe(true);
  });
});

describe("answers", () => {
  it("returns nothing for 204", async () => {
    const { client } = shellClient(() => new Response(null, { status: 204 }));
    await expect(client.delete("/api/x")).resolves.toBeUndefined();
  });

  it("passes on the parse error of a success answer that is not JSON", async () => {
    const { client } = shellClient(() => new Response("<html>", { status: 200 }));
    await expect(client.get("/api/x")).rejects.toBeInstanceOf(SyntaxError);
  });

  it("passes on a network failure unchanged", async () => {
    const failure = new TypeError("Failed to fetch");
    const { client } = shellClient(() => Promise.reject(failure));
    await expect(client.get("/api/x")).rejects.toBe(failure);
  });

  it.each([
    [400, JSON.stringify({ error: "Texto del error", message: "Texto del mensaje" }), "Texto del error"],
    [409, JSON.stringify({ message: "Texto del mensaje" }), "Texto del mensaje"],
    [401, JSON.stringify({ error: "La cuenta está bloqueada" }), "La cuenta está bloqueada"],
    [401, "", "Correo electrónico o contraseña incorrectos"],
    [401, "not json", "Correo electrónico o contraseña incorrectos"],
    [403, "{}", "No tienes permiso para realizar esta acción"],
    [404, JSON.stringify({ error: "" }), "No encontramos lo que buscabas"],
    [429, "", "Demasiadas solicitudes, espera un momento e inténtalo de nuevo"],
    [500, "", "Algo salió mal, inténtalo de nuevo en un momento"],
    [502, "", "El servicio no está disponible, inténtalo de nuevo en un momento"],
    [503, "", "El servicio no está disponible, inténtalo de nuevo en un momento"],
    [418, JSON.stringify({ error: 5 }), "Algo salió mal, inténtalo de nuevo en un momento"],
  ])("status %i with body %j fails with %j", async (status, body, message) => {
    const { client } = shellClient(() => new Response(body, { status }));
    const error = await client.get("/api/x").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiResponseError);
    expect(error).toMatchObject({ name: "ApiResponseError", message, statusCode: status });
  });
});

describe("expired session", () => {
  function storeTokens(access: string, refresh: string) {
    localStorage.setItem("orvanta_access_token", access);
    localStorage.setItem(REFRESH_TOKEN_KEY, refresh);
  }

  it("joins concurrent 401s into one refresh and repeats each request once with the new token", async () => {
    storeTokens("old", "refresh-1");
    let release: () => void = () => {};
    const refreshGate = new Promise<void>((resolve) => {
      release = resolve;
    });
    const { client, calls } = shellClient(async (call) => {
      if (isRefresh(call)) {
        await refreshGate;
        return json(200, { data: { accessToken: "new", refreshToken: "refresh-2" } });
      }
      return call.headers.get("Authorization") === "Bearer new"
        ? json(200, { data: call.url })
        : json(401, {});
    });

    const both = Promise.all([client.get("/api/a"), client.get("/api/b")]);
    await vi.waitFor(() => expect(calls.filter(isRefresh)).toHaveLength(1));
    release();
    expect(await both).toEqual([{ data: `${BASE}/api/a` }, { data: `${BASE}/api/b` }]);

    const refreshes = calls.filter(isRefresh);
    expect(refreshes).toHaveLength(1);
    expect(refreshes[0]?.body).toBe('{"refreshToken":"refresh-1"}');
    expect(refreshes[0]?.headers.has("Authorization")).toBe(false);
    expect(refreshes[0]?.headers.get("Content-Type")).toBe("application/json");
    expect(refreshes[0]?.headers.has("X-App-Signature")).toBe(true);
    expect(refreshes[0]?.credentials).toBe("omit");
    const repeats = calls.filter((c) => !isRefresh(c) && c.headers.get("Authorization") === "Bearer new");
    expect(repeats.map((c) => c.url).sort()).toEqual([`${BASE}/api/a`, `${BASE}/api/b`]);
    expect(localStorage.getItem("orvanta_access_token")).toBe("new");
    expect(localStorage.getItem(REFRESH_TOKEN_KEY)).toBe("refresh-2");
  });

  it("takes the second 401 as final without a second refresh", async () => {
    storeTokens("old", "refresh-1");
    const { client, calls } = shellClient((call) =>
      isRefresh(call) ? json(200, { data: { accessToken: "new" } }) : json(401, { error: "Sesión expirada" }),
    );
    await expect(client.get("/api/x")).rejects.toMatchObject({ statusCode: 401, message: "Sesión expirada" });
    expect(calls.filter(isRefresh)).toHaveLength(1);
    expect(calls).toHaveLength(3);
  });

  it("keeps the stored refresh token when the refresh answer carries none", async () => {
    storeTokens("old", "refresh-1");
    const { client } = shellClient((call) =>
      isRefresh(call) ? json(200, { data: { accessToken: "new" } }) : json(200, {}),
    );
    expect(await client.refreshSession()).toBe(true);
    expect(localStorage.getItem("orvanta_access_token")).toBe("new");
    expect(localStorage.getItem(REFRESH_TOKEN_KEY)).toBe("refresh-1");
  });

  it("inside the shell without a refresh token clears the tokens at once and fails with 401", async () => {
    localStorage.setItem("orvanta_access_token", "old");
    const { client, calls } = shellClient(() => json(401, {}));
    await expect(client.get("/api/x")).rejects.toMatchObject({
      statusCode: 401,
      message: "Correo electrónico o contraseña incorrectos",
    });
    expect(calls.filter(isRefresh)).toHaveLength(0);
    expect(client.getAccessToken()).toBeNull();
    expect(localStorage.getItem("orvanta_access_token")).toBeNull();
  });

  it("does not refresh on a 401 while no token is held", async () => {
    const { client, calls } = shellClient(() => json(401, { error: "Credenciales inválidas" }));
    localStorage.setItem(REFRESH_TOKEN_KEY, "refresh-1");
    await expect(client.post("/api/auth/login", {})).rejects.toMatchObject({
      message: "Credenciales inválidas",
    });
    expect(calls).toHaveLength(1);
    expect(localStorage.getItem(REFRESH_TOKEN_KEY)).toBe("refresh-1");
  });

  it.each<[string, Responder]>([
    ["refused", () => json(401, {})],
    ["unreachable", () => Promise.reject(new TypeError("Failed to fetch"))],
    ["not JSON", () => new Response("oops", { status: 200 })],
    ["without an access token", () => json(200, { data: {} })],
  ])("a refresh that is %s fails quietly and clears both stored tokens", async (_label, refreshAnswer) => {
    storeTokens("old", "refresh-1");
    const { client } = shellClient((call) => (isRefresh(call) ? refreshAnswer(call) : json(401, {})));
    expect(await client.refreshSession()).toBe(false);
    await expect(client.get("/api/x")).rejects.toMatchObject({ statusCode: 401 });
    expect(client.getAccessToken()).toBeNull();
    expect(localStorage.getItem(REFRESH_TOKEN_KEY)).toBeNull();
  });

  it("keeps a token set while the refused request was on its way", async () => {
    const { client } = browserClient((call) => {
      if (isRefresh(call)) return json(401, {});
      client.setAccessToken("signed-in-meanwhile");
      return json(401, {});
    });
    await expect(client.get("/api/x")).rejects.toMatchObject({ statusCode: 401 });
    expect(client.getAccessToken()).toBe("signed-in-meanwhile");
  });

  it("outside the shell refreshes through the cookie with no body", async () => {
    const { client, calls } = browserClient((call) =>
      isRefresh(call) ? json(200, { data: { accessToken: "new" } }) : json(200, {}),
    );
    expect(await client.refreshSession()).toBe(true);
    expect(calls[0]?.body).toBeUndefined();
    expect(calls[0]?.credentials).toBe("include");
    expect(client.getAccessToken()).toBe("new");
  });
});
