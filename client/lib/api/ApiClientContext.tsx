import { createContext, useContext } from "react";
import type { ApiClient } from "./client";
import { api } from "./instance";

/** The client screens call through; the window's own unless a test or tool supplies another. */
export const ApiClientContext = createContext<ApiClient>(api);

export function useApiClient(): ApiClient {
  return useContext(ApiClientContext);
}
