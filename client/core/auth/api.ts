import type { ApiClient } from "../api/client";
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
  verifyEmail: (token: string) => ["verify-email", token] as const,
};
