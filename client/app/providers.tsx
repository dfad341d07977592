import { QueryClientProvider } from "@tanstack/react-query";
import { type ComponentType, type ReactNode, useState } from "react";
import { useAuth } from "../features/auth";
import { ApiClientContext } from "../lib/api/ApiClientContext";
import type { ApiClient } from "../lib/api/client";
import { createQueryClient } from "../lib/api/query-client";
import { AppearanceProvider } from "../lib/appearance/AppearanceContext";
import { WebSocketProvider } from "../lib/realtime/WebSocketProvider";
import { FEATURE_PROVIDERS } from "./features";
import { SidebarProvider } from "./frame/SidebarContext";

type Provider = ComponentType<{ children: ReactNode }>;

const AROUND_CHANNEL: readonly Provider[] = FEATURE_PROVIDERS.filter((p) => !p.listensToChannel).map(
  (p) => p.component,
);
const ON_CHANNEL: readonly Provider[] = FEATURE_PROVIDERS.filter((p) => p.listensToChannel).map(
  (p) => p.component,
);

/** `providers` around `children`, the first outermost. */
function nest(providers: readonly Provider[], children: ReactNode): ReactNode {
  let tree = children;
  for (const Outer of [...providers].reverse()) tree = <Outer>{tree}</Outer>;
  return tree;
}

/** The window's realtime channel, told when a session begins. */
function RealtimeChannel({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  return <WebSocketProvider signedIn={isAuthenticated}>{children}</WebSocketProvider>;
}

/**
 * The client's context providers, outermost first: the API client, appearance and the query
 * cache; the features' own contexts; the realtime channel with the contexts that listen to it;
 * the sidebar's state.
 */
export function AppProviders({ api, children }: { api: ApiClient; children: ReactNode }) {
  const [queryClient] = useState(createQueryClient);
  return (
    <ApiClientContext.Provider value={api}>
      <AppearanceProvider>
        <QueryClientProvider client={queryClient}>
          {nest(
            AROUND_CHANNEL,
            <RealtimeChannel>
              {nest(ON_CHANNEL, <SidebarProvider>{children}</SidebarProvider>)}
            </RealtimeChannel>,
          )}
        </QueryClientProvider>
      </AppearanceProvider>
    </ApiClientContext.Provider>
  );
}
