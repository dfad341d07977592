// Where the realtime channel connects. Inside the shell the page's own origin is the shell's
// scheme, so the server address comes from a stored override or the API base; outside it the
// browser edition is served by the API server itself.
export const API_URL_OVERRIDE_KEY = "orvanta_api_url";

export interface ChannelAddressInput {
  inShell: boolean;
  /** The text stored under "orvanta_api_url", if any (read only inside the shell). */
  storedOverride: string | null;
  /** The API client's base address. */
  apiBaseUrl: string;
  /** The page's protocol ("https:") and host ("example.org:8080"). */
  pageProtocol: string;
  pageHost: string;
  accessToken: string;
}

export function channelBase(input: Omit<ChannelAddressInput, "accessToken">): string {
  if (input.inShell) {
    const server = input.storedOverride ?? input.apiBaseUrl;
    return server.replace(/^http/, "ws");
  }
  const scheme = input.pageProtocol === "https:" ? "wss:" : "ws:";
  return `${scheme}//${input.pageHost}`;
}

/** The token goes in as held: it is already URL-safe text issued by the server. */
export function channelAddress(input: ChannelAddressInput): string {
  return `${channelBase(input)}/api/ws?token=${input.accessToken}`;
}

export function readStoredOverride(storage: Storage | undefined): string | null {
  try {
    return storage?.getItem(API_URL_OVERRIDE_KEY) ?? null;
  } catch {
    return null;
  }
}
