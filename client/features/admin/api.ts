import { useQuery } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { isApiResponseError } from "../../lib/api/errors";
import { parseAnswer } from "../../lib/api/parse";
import { NOT_STAFF, type StaffProfile } from "./staff";

const FIVE_MINUTES = 5 * 60 * 1000;

export const staffKeys = {
  me: (userId: string) => ["staff-me", userId] as const,
};

// Without the flag the user is not staff; the server answers the others 403.
const staffAnswer = z.object({
  data: z.object({
    isStaff: z.boolean().optional(),
    role: z.string().nullish(),
    areas: z.array(z.string()).optional(),
  }),
});

/** The profile an answer of GET /api/admin/me describes; an answer of another shape is a failed call. */
export function staffProfileFrom(answer: unknown): StaffProfile {
  const { data } = parseAnswer(staffAnswer, answer);
  if (data.isStaff !== true) return NOT_STAFF;
  return { isStaff: true, role: data.role ?? null, areas: data.areas ?? [] };
}

async function fetchStaffProfile(api: ApiClient): Promise<StaffProfile> {
  return staffProfileFrom(await api.get("/api/admin/me"));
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
