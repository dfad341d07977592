import { type ReactNode, useMemo } from "react";
import { useApiClient } from "../api/ApiClientContext";
import { apiBaseUrl } from "../api/base-url";
import type { ApiClient } from "../api/client";
import { isInShell } from "../shell/detect";
import { channelAddress, readStoredOverride } from "./address";
import type { ChannelOptions } from "./channel";
import { WebSocketStateProvider } from "./WebSocketContext";

function storedOverride(): string | null {
  try {
    return readStoredOverride(window.localStorage);
  } catch {
    return null;
  }
}

const browserChannel = (api: ApiClient): Omit<ChannelOptions, "registry" | "onConnectedChange"> => ({
  getToken: () => api.getAccessToken(),
  addressFor: (accessToken) => {
    const inShell = isInShell();
    return channelAddress({
      inShell,
      storedOverride: inShell ? storedOverride() : null,
      apiBaseUrl: apiBaseUrl(),
      pageProtocol: window.location.protocol,
      pageHost: window.location.host,
      accessToken,
    });
  },
  createSocket: (address) => new WebSocket(address),
  renewSession: async () => {
    const refused = api.getAccessToken();
    if (await api.refreshSession()) return true;
    // Like a refused call: only the token the server refused is dropped, not one set meanwhile.
    if (api.getAccessToken() === refused) api.clearTokens();
    return false;
  },
});

/** The window's realtime channel; `signedIn` tells it when a session begins. */
export function WebSocketProvider({ signedIn, children }: { signedIn: boolean; children: ReactNode }) {
  const api = useApiClient();
  const channel = useMemo(() => browserChannel(api), [api]);
  return (
    <WebSocketStateProvider signedIn={signedIn} channel={channel}>
      {children}
    </WebSocketStateProvider>
  );
}
