import { useQueryClient } from "@tanstack/react-query";
import { type ReactNode, useCallback, useMemo } from "react";
import { useApiClient } from "../api/ApiClientContext";
import { apiBaseUrl } from "../api/base-url";
import type { ApiClient } from "../api/client";
import { useAuth } from "../auth/AuthContext";
import { useOrganization } from "../organization/OrganizationContext";
import { isInShell } from "../shell/detect";
import { channelAddress, readStoredOverride } from "./address";
import { type ConversationUnread, conversationKeys, fetchConversations, totalUnread } from "./api";
import { ChatStatusStateProvider } from "./ChatStatusContext";
import type { ChannelOptions } from "./channel";
import { useWebSocket, WebSocketStateProvider } from "./WebSocketContext";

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
});

/** The window's realtime channel. */
export function WebSocketProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  const api = useApiClient();
  const channel = useMemo(() => browserChannel(api), [api]);
  return (
    <WebSocketStateProvider signedIn={isAuthenticated} channel={channel}>
      {children}
    </WebSocketStateProvider>
  );
}

/** The unread total of the current organization; its answer also fills the shared conversation list. */
export function ChatStatusProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  const { currentOrg } = useOrganization();
  const { subscribe } = useWebSocket();
  const queryClient = useQueryClient();
  const api = useApiClient();
  const countUnread = useCallback(
    async (orgId: string) =>
      totalUnread(
        await queryClient.fetchQuery({
          queryKey: conversationKeys.list(orgId),
          queryFn: () => fetchConversations<ConversationUnread>(api, orgId),
          staleTime: 0,
          retry: false,
        }),
      ),
    [queryClient, api],
  );
  return (
    <ChatStatusStateProvider
      signedIn={isAuthenticated}
      orgId={currentOrg?.id ?? null}
      subscribe={subscribe}
      countUnread={countUnread}
    >
      {children}
    </ChatStatusStateProvider>
  );
}
