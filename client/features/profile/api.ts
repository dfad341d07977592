import { queryOptions, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { parseAnswer } from "../../lib/api/parse";

const profileSchema = z.object({
  id: z.string(),
  firstName: z.string(),
  lastName: z.string(),
  email: z.string(),
  phone: z.string().nullish(),
  bio: z.string().nullish(),
  role: z.string(),
  emailVerified: z.boolean(),
  createdAt: z.string().nullish(),
});

/** The signed-in user's own account record. */
export type Profile = z.infer<typeof profileSchema>;

const profileAnswer = z.object({ data: profileSchema });

export interface ProfileUpdate {
  firstName: string;
  lastName: string;
  phone: string | null;
  bio: string | null;
}

export interface PasswordChange {
  currentPassword: string;
  newPassword: string;
}

export const profileKeys = {
  all: ["profile"] as const,
  // Keyed by user so a later sign-in in the same window never sees the previous user's record.
  me: (userId: string) => [...profileKeys.all, userId] as const,
};

export function profileQuery(api: ApiClient, userId: string) {
  return queryOptions({
    queryKey: profileKeys.me(userId),
    queryFn: async () => parseAnswer(profileAnswer, await api.get("/api/users/me")).data,
  });
}

/** The signed-in user's profile, read when the profile screen opens. */
export function useProfile(userId: string) {
  const api = useApiClient();
  return useQuery(profileQuery(api, userId));
}

/** Saves the personal information; on success the profile is read again. */
export function useUpdateProfile(userId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (update: ProfileUpdate) => {
      await api.patch<unknown>("/api/users/me", update);
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: profileKeys.me(userId) }),
  });
}

export function useChangePassword() {
  const api = useApiClient();
  return useMutation({
    mutationFn: async (change: PasswordChange) => {
      await api.patch<unknown>("/api/users/me/password", change);
    },
  });
}
