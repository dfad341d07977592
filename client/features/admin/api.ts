import { useQuery } from "@tanstack/react-query";
import { useApiClient } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { isApiResponseError } from "../../lib/api/errors";
import { NOT_STAFF, type StaffProfile, staffProfileFrom } from "./staff";

const FIVE_MINUTES = 5 * 60 * 1000;

export const staffKeys = {
  me: (userId: string) => ["staff-me", userId] as const,
};

async function fetchStaffProfile(api: ApiClient): Promise<StaffProfile> {
  const answer = await api.get<{ data?: unknown }>("/api/admin/me");
  return staffProfileFrom(answer?.data);
}

/**
 * The signed-in user's staff profile, fetched once per window and fresh for 5 minutes.
 * A refusal (403 for everyone who is not staff) or any failure means not staff.
 */
export function useStaffProfile(userId: string | null): StaffProfile {
  const api = useApiClient();
  const query = useQuery({
    queryKey: staffKeys.me(userId ?? ""),
    queryFn: () => fetchStaffProfile(api),
    enabled: userId !== null,
    staleTime: FIVE_MINUTES,
    // A refusal will not change on a second try.
    retry: (failures, error) => !(isApiResponseError(error) && error.statusCode < 500) && failures < 1,
  });
  return userId !== null && query.data ? query.data : NOT_STAFF;
}
