import { isInShell, shellBridge } from "../shell/detect";

/**
 * Where the API server answers. The shell may be started against another server than the
 * one built in; the browser edition is served by the API server itself, so its own origin
 * keeps cookies and requests same-origin.
 */
export function apiBaseUrl(): string {
  const base = isInShell() ? (shellBridge()?.apiBaseUrl ?? __ORVANTA_API_URL__) : window.location.origin;
  return base.replace(/\/+$/, "");
}
