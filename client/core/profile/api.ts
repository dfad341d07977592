import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useApiClient } from "../api/ApiClientContext";
import type { ApiClient } from "../api/client";

/** The signed-in user's own account record. */
export interface Profile {
  id: string;
  firstName: string;
  lastName: string;
  email: string;
  phone?: string | null;
  bio?: string | null;
  role: string;
  emailVerified: boolean;
  createdAt?: string | null;
}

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
  // Keyed by user so a later sign-in in the same window never sees the previous user's record.
  me: (userId: string) => ["profile", userId] as const,
};

export async function fetchProfile(api: ApiClient): Promise<Profile> {
  const answer = await api.get<{ data: Profile }>("/api/users/me");
  return answer.data;
}

export async function updateProfile(api: ApiClient, update: ProfileUpdate): Promise<Profile> {
  const answer = await api.patch<{ data: Profile }>("/api/users/me", update);
  return answer.data;
}

export async function changePassword(api: ApiClient, change: PasswordChange): Promise<void> {
  await api.patch<unknown>("/api/users/me/password", change);
}

/** The signed-in user's profile, read when the profile screen opens. */
export function useProfile(userId: string) {
  const api = useApiClient();
  return useQuery({ queryKey: profileKeys.me(userId), queryFn: () => fetchProfile(api) });
}

/** Saves the personal information; on success the profile is read again. */
export function useUpdateProfile(userId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (update: ProfileUpdate) => updateProfile(api, update),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: profileKeys.me(userId) }),
  });
}

export function useChangePassword() {
  const api = useApiClient();
  return useMutation({ mutationFn: (change: PasswordChange) => changePassword(api, change) });
}
