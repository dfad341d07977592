import type { ApiClient } from "../api/client";
import { authApi } from "./api";
import type { AuthAnswer, User } from "./types";

/** Sets the access token and, when the answer brings one, the new refresh token. */
export function takeTokens(client: ApiClient, answer: AuthAnswer): User {
  const data = answer?.data;
  if (typeof data?.accessToken !== "string" || data.accessToken === "" || !data.user) {
    throw new Error("authentication answer without a token or a user");
  }
  client.setAccessToken(data.accessToken);
  if (typeof data.refreshToken === "string" && data.refreshToken !== "")
    client.setRefreshToken(data.refreshToken);
  return data.user;
}

async function restore(client: ApiClient): Promise<User | null> {
  // Inside the shell a missing refresh token means nobody is signed in: no call is made.
  if (client.inShell && client.getRefreshToken() === null) return null;
  try {
    return takeTokens(client, await authApi(client).refresh());
  } catch {
    client.clearTokens();
    return null;
  }
}

const restores = new WeakMap<ApiClient, Promise<User | null>>();

/**
 * Restores the session once per client. A second mount of the session (as React's strict
 * mode does) joins the first call instead of spending the rotating refresh token twice.
 */
export function restoreSession(client: ApiClient): Promise<User | null> {
  let pending = restores.get(client);
  if (!pending) {
    pending = restore(client);
    restores.set(client, pending);
  }
  return pending;
}
