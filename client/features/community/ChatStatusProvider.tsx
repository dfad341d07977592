import { useQueryClient } from "@tanstack/react-query";
import { type ReactNode, useCallback } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { useWebSocket } from "../../lib/realtime/WebSocketContext";
import { useAuth } from "../auth";
import { useOrganization } from "../organizations";
import { ChatStatusStateProvider } from "./ChatStatusContext";

/** The unread total of the current organization; its answer also fills the shared conversation list. */
export function ChatStatusProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  const { currentOrg } = useOrganization();
  const { subscribe } = useWebSocket();
  const queryClient = useQueryClient();
  const api = useApiClient();
  const countUnread = useCallback(
    async (orgId: string) => {
      // The conversation calls load with the first count, once someone is signed in.
      const { conversationsQuery, totalUnread } = await import("./api");
      return totalUnread(
        await queryClient.fetchQuery({ ...conversationsQuery(api, orgId), staleTime: 0, retry: false }),
      );
    },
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
