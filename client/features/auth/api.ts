import { queryOptions } from "@tanstack/react-query";
import type { ApiClient } from "../../lib/api/client";
import type { AuthAnswer } from "./types";

export interface RegisterFields {
  firstName: string;
  lastName: string;
  email: string;
  password: string;
}

/** Every call of the session and the public screens. */
export function authApi(client: ApiClient) {
  return {
    login: (email: string, password: string) =>
      client.post<AuthAnswer>("/api/auth/login", { email, password }),
    register: (fields: RegisterFields) => client.post<AuthAnswer>("/api/auth/register", fields),
    logout: () => client.post<unknown>("/api/auth/logout"),
    refresh: () => client.post<AuthAnswer>("/api/auth/refresh"),
    forgotPassword: (email: string) => client.post<unknown>("/api/auth/forgot-password", { email }),
    resetPassword: (token: string, password: string) =>
      client.post<unknown>("/api/auth/reset-password", { token, password }),
    verifyEmail: (token: string) =>
      client.get<unknown>(`/api/auth/verify-email/${encodeURIComponent(token)}`),
  };
}

export const authKeys = {
  all: ["auth"] as const,
  verifyEmail: (token: string) => [...authKeys.all, "verify-email", token] as const,
};

/** Spends a verification link. Its answer carries nothing the screen reads: success is the whole message. */
export function verifyEmailQuery(client: ApiClient, token: string) {
  return queryOptions({
    queryKey: authKeys.verifyEmail(token),
    queryFn: () => authApi(client).verifyEmail(token),
    // A verification link is spent by its first use: one call, never retried or refetched.
    retry: false,
    staleTime: Number.POSITIVE_INFINITY,
    gcTime: Number.POSITIVE_INFINITY,
  });
}
