import type { RouterHistory } from "@tanstack/react-router";
import { RouterProvider } from "@tanstack/react-router";
import { useState } from "react";
import type { ApiClient } from "../lib/api/client";
import { api as windowApi } from "../lib/api/instance";
import { AppProviders } from "./providers";
import { createAppRouter } from "./router";

export interface AppProps {
  api?: ApiClient;
  history?: RouterHistory;
}

/** The whole client: its context providers around the router. */
export function App({ api = windowApi, history }: AppProps) {
  const [router] = useState(() => createAppRouter({ api, history }));
  return (
    <AppProviders api={api}>
      <RouterProvider router={router} />
    </AppProviders>
  );
}
