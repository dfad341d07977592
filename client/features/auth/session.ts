import type { ApiClient } from "../../lib/api/client";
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

/** What the start-up restore found: the user, or why nobody is signed in. */
export type RestoreOutcome =
  { kind: "restored"; answer: AuthAnswer } | { kind: "no-session" } | { kind: "failed" };

async function restore(client: ApiClient): Promise<RestoreOutcome> {
  // Inside the shell a missing refresh token means nobody is signed in: no call is made.
  if (client.inShell && client.getRefreshToken() === null) return { kind: "no-session" };
  try {
    const answer = await authApi(client).refresh();
    const data = answer?.data;
    if (typeof data?.accessToken !== "string" || data.accessToken === "" || !data.user)
      return { kind: "failed" };
    return { kind: "restored", answer };
  } catch {
    return { kind: "failed" };
  }
}

const restores = new WeakMap<ApiClient, Promise<RestoreOutcome>>();
const settled = new WeakSet<ApiClient>();

/** Whether this client's start-up restore has answered; from then on the token alone tells. */
export function restoreSettled(client: ApiClient): boolean {
  return settled.has(client);
}

/**
 * Asks the server for the session once per client. A second mount of the session (as React's
 * strict mode does) joins the first call instead of spending the rotating refresh token twice.
 * Taking the tokens is left to the caller, which knows whether the answer still applies.
 */
export function restoreSession(client: ApiClient): Promise<RestoreOutcome> {
  let pending = restores.get(client);
  if (!pending) {
    pending = restore(client).then((outcome) => {
      settled.add(client);
      return outcome;
    });
    restores.set(client, pending);
  }
  return pending;
}
