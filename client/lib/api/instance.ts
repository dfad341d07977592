import { isInShell } from "../shell/detect";
import { apiBaseUrl } from "./base-url";
import { createApiClient } from "./client";
import { memoryTokenStore, persistentTokenStore } from "./token-store";

/** The window's one API client; screens reach it only through their feature's api.ts. */
export const api = createApiClient({
  baseUrl: apiBaseUrl(),
  signingKey: __ORVANTA_SIGNING_KEY__,
  inShell: isInShell(),
  tokens: isInShell() ? persistentTokenStore(window.localStorage) : memoryTokenStore(),
});
