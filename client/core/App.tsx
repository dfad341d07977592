import { QueryClientProvider } from "@tanstack/react-query";
import type { RouterHistory } from "@tanstack/react-router";
import { RouterProvider } from "@tanstack/react-router";
import { useState } from "react";
import { ApiClientContext } from "./api/ApiClientContext";
import type { ApiClient } from "./api/client";
import { api as windowApi } from "./api/instance";
import { createQueryClient } from "./api/query-client";
import { AppearanceProvider } from "./appearance/AppearanceContext";
import { AuthProvider } from "./auth/AuthContext";
import { SidebarProvider } from "./frame/SidebarContext";
import { OrganizationProvider } from "./organization/OrganizationProvider";
import { ChatStatusProvider, WebSocketProvider } from "./realtime/RealtimeProviders";
import { createAppRouter } from "./router/router";

export interface AppProps {
  api?: ApiClient;
  history?: RouterHistory;
}

/** The client's context providers, outermost first, around the router. */
export function App({ api = windowApi, history }: AppProps) {
  const [queryClient] = useState(createQueryClient);
  const [router] = useState(() => createAppRouter({ api, history }));
  return (
    <ApiClientContext.Provider value={api}>
      <AppearanceProvider>
        <QueryClientProvider client={queryClient}>
          <AuthProvider>
            <OrganizationProvider>
              <WebSocketProvider>
                <ChatStatusProvider>
                  <SidebarProvider>
                    <RouterProvider router={router} />
                  </SidebarProvider>
                </ChatStatusProvider>
              </WebSocketProvider>
            </OrganizationProvider>
          </AuthProvider>
        </QueryClientProvider>
      </AppearanceProvider>
    </ApiClientContext.Provider>
  );
}
