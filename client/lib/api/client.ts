import { ApiResponseError } from "./errors";
import { signRequest } from "./signature";
import { errorMessage } from "./status-messages";
import type { TokenStore } from "./token-store";

export interface ApiClientConfig {
  /** Base address without a trailing slash; every path starts with "/api/". */
  baseUrl: string;
  /** Shared with the server; empty means requests go unsigned. */
  signingKey: string;
  /** Inside the desktop shell: signed requests, stored tokens, no cookies. */
  inShell: boolean;
  tokens: TokenStore;
  fetch?: typeof fetch;
  now?: () => number;
}

export interface RequestOptions {
  /** Extra request headers; the client's own headers are applied after them and win. */
  headers?: HeadersInit;
  /**
   * The request outlives the page (fetch's `keepalive`): for a report sent while the page is
   * leaving, which would otherwise be cancelled with it. Its body must stay small (64 KiB).
   */
  keepAlive?: boolean;
}

export interface ApiClient {
  get<T = unknown>(path: string, options?: RequestOptions): Promise<T>;
  post<T = unknown>(path: string, body?: unknown, options?: RequestOptions): Promise<T>;
  put<T = unknown>(path: string, body: unknown, options?: RequestOptions): Promise<T>;
  patch<T = unknown>(path: string, body: unknown, options?: RequestOptions): Promise<T>;
  delete<T = unknown>(path: string, options?: RequestOptions): Promise<T>;
  upload<T = unknown>(path: string, form: FormData): Promise<T>;
  getAccessToken(): string | null;
  /** Sets (and inside the shell stores) the access token; null forgets it. */
  setAccessToken(token: string | null): void;
  /** The stored refresh token inside the shell; always null outside it (the cookie holds it). */
  getRefreshToken(): string | null;
  setRefreshToken(token: string): void;
  clearTokens(): void;
  /** Joined session refresh: concurrent callers share one call. Never rejects. */
  refreshSession(): Promise<boolean>;
  readonly inShell: boolean;
}

type Body = { kind: "none" } | { kind: "json"; text: string } | { kind: "form"; form: FormData };

const NO_BODY: Body = { kind: "none" };

function jsonBody(body: unknown): Body {
  return body === undefined ? NO_BODY : { kind: "json", text: JSON.stringify(body) };
}

export function createApiClient(config: ApiClientConfig): ApiClient {
  const { baseUrl, signingKey, inShell, tokens } = config;
  const doFetch: typeof fetch = config.fetch ?? ((input, init) => globalThis.fetch(input, init));
  const now = config.now ?? Date.now;
  const credentials: RequestCredentials = inShell ? "omit" : "include";
  let refreshInFlight: Promise<boolean> | null = null;

  async function applySignature(headers: Headers, method: string, path: string, bodyText?: string) {
    if (!inShell || signingKey === "") return;
    const timestamp = String(now());
    const signature = await signRequest(signingKey, { timestamp, method, path, bodyText });
    headers.set("X-Client-Type", "desktop");
    headers.set("X-App-Timestamp", timestamp);
    headers.set("X-App-Signature", signature);
  }

  async function attempt(method: string, path: string, body: Body, options: RequestOptions) {
    const headers = new Headers(options.headers);
    if (body.kind === "json") headers.set("Content-Type", "application/json");
    const accessToken = tokens.getAccessToken();
    if (accessToken !== null) headers.set("Authorization", `Bearer ${accessToken}`);
    // An upload's form counts as no body for the signature.
    await applySignature(headers, method, path, body.kind === "json" ? body.text : undefined);
    return doFetch(`${baseUrl}${path}`, {
      method,
      headers,
      body: body.kind === "json" ? body.text : body.kind === "form" ? body.form : undefined,
      credentials,
      keepalive: options.keepAlive === true,
    });
  }

  async function performRefresh(): Promise<boolean> {
    try {
      let response: Response;
      if (inShell) {
        const refreshToken = tokens.getRefreshToken();
        if (refreshToken === null) return false;
        const text = JSON.stringify({ refreshToken });
        const headers = new Headers({ "Content-Type": "application/json" });
        await applySignature(headers, "POST", "/api/auth/refresh", text);
        response = await doFetch(`${baseUrl}/api/auth/refresh`, {
          method: "POST",
          headers,
          body: text,
          credentials,
        });
      } else {
        // The refresh token rides in the HttpOnly cookie.
        response = await doFetch(`${baseUrl}/api/auth/refresh`, { method: "POST", credentials });
      }
      if (!response.ok) return false;
      const answer: unknown = await response.json();
      const data = (answer as { data?: { accessToken?: unknown; refreshToken?: unknown } } | null)?.data;
      if (typeof data?.accessToken !== "string" || data.accessToken === "") return false;
      tokens.setAccessToken(data.accessToken);
      if (typeof data.refreshToken === "string" && data.refreshToken !== "") {
        tokens.setRefreshToken(data.refreshToken);
      }
      return true;
    } catch {
      // A refresh only decides whether the request is repeated; it never raises.
      return false;
    }
  }

  function refreshSession(): Promise<boolean> {
    if (refreshInFlight === null) {
      refreshInFlight = performRefresh().finally(() => {
        refreshInFlight = null;
      });
    }
    return refreshInFlight;
  }

  async function request<T>(
    method: string,
    path: string,
    body: Body,
    options: RequestOptions = {},
  ): Promise<T> {
    const sentToken = tokens.getAccessToken();
    let response = await attempt(method, path, body, options);
    // A 401 without a held token (a failed sign-in, say) is final at once.
    if (response.status === 401 && tokens.getAccessToken() !== null) {
      if (await refreshSession()) {
        response = await attempt(method, path, body, options);
      } else if (tokens.getAccessToken() === sentToken) {
        // Only the token that was refused is dropped: one set meanwhile (a sign-in) stays.
        tokens.clear();
      }
    }
    if (!response.ok) {
      let errorBody: unknown;
      try {
        errorBody = await response.json();
      } catch {
        errorBody = undefined;
      }
      throw new ApiResponseError(errorMessage(response.status, errorBody), response.status);
    }
    if (response.status === 204 && body.kind !== "form") return undefined as T;
    return (await response.json()) as T;
  }

  return {
    get: <T>(path: string, options?: RequestOptions) => request<T>("GET", path, NO_BODY, options),
    post: <T>(path: string, body?: unknown, options?: RequestOptions) =>
      request<T>("POST", path, jsonBody(body), options),
    put: <T>(path: string, body: unknown, options?: RequestOptions) =>
      request<T>("PUT", path, jsonBody(body), options),
    patch: <T>(path: string, body: unknown, options?: RequestOptions) =>
      request<T>("PATCH", path, jsonBody(body), options),
    delete: <T>(path: string, options?: RequestOptions) => request<T>("DELETE", path, NO_BODY, options),
    upload: <T>(path: string, form: FormData) => request<T>("POST", path, { kind: "form", form }),
    getAccessToken: () => tokens.getAccessToken(),
    setAccessToken: (token) => tokens.setAccessToken(token),
    getRefreshToken: () => tokens.getRefreshToken(),
    setRefreshToken: (token) => tokens.setRefreshToken(token),
    clearTokens: () => tokens.clear(),
    refreshSession,
    inShell,
  };
}
