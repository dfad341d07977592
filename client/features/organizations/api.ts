import { queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { parseAnswer } from "../../lib/api/parse";
import type { FeatureMap } from "../../lib/contract/features";
import { useOrganization } from "./OrganizationContext";
import type { Member, Organization } from "./types";

// Organization records are kept as received: fields no screen reads yet pass through.
const organizationSchema: z.ZodType<Organization> = z.looseObject({
  id: z.string(),
  name: z.string(),
  slug: z.string(),
  description: z.string().nullable(),
  logoUrl: z.string().nullable(),
  enabledFeatures: z.record(z.string(), z.boolean()).nullable(),
  role: z.string(),
});

const organizationsAnswer = z.object({ data: z.array(organizationSchema) });

const memberSchema: z.ZodType<Member> = z.object({
  id: z.string(),
  firstName: z.string(),
  lastName: z.string(),
  email: z.string(),
  role: z.string(),
});

const membersAnswer = z.object({ data: z.array(memberSchema) });

export const organizationKeys = {
  all: ["organizations"] as const,
  members: (orgId: string) => [...organizationKeys.all, orgId, "members"] as const,
};

/** The path of one organization's calls. */
export const organizationPath = (orgId: string) => `/api/organizations/${encodeURIComponent(orgId)}`;

/**
 * The signed-in user's organizations. The organization context holds the list and decides when
 * to load it again, so it is not kept in the query cache.
 */
export async function fetchOrganizations(api: ApiClient): Promise<Organization[]> {
  return parseAnswer(organizationsAnswer, await api.get("/api/organizations")).data;
}

export function membersQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: organizationKeys.members(orgId),
    queryFn: async () => parseAnswer(membersAnswer, await api.get(`${organizationPath(orgId)}/members`)).data,
  });
}

export interface NewOrganization {
  name: string;
  slug: string;
  /** Left out when empty. */
  description?: string;
}

export interface OrganizationInfo {
  name: string;
  description: string | null;
}

export interface NewMember {
  userId: string;
  role: string;
}

/**
 * Every change below reloads the organization context once it succeeds, so the sidebar, the
 * selector and the feature guards follow at once.
 */
function useChange<Variables, Answer = unknown>(
  send: (api: ApiClient, variables: Variables) => Promise<Answer>,
  alsoAfter?: (variables: Variables) => Promise<void>,
) {
  const api = useApiClient();
  const { refetch } = useOrganization();
  return useMutation({
    mutationFn: (variables: Variables) => send(api, variables),
    onSuccess: async (_answer, variables) => {
      await Promise.all([refetch(), alsoAfter?.(variables)]);
    },
  });
}

export function useCreateOrganization() {
  return useChange((api, fields: NewOrganization) => api.post("/api/organizations", fields));
}

export function useUpdateOrganization(orgId: string) {
  return useChange((api, info: OrganizationInfo) => api.patch(organizationPath(orgId), info));
}

export function useSaveFeatures(orgId: string) {
  return useChange((api, features: FeatureMap) => api.patch(`${organizationPath(orgId)}/features`, features));
}

export function useAddMember(orgId: string) {
  const queryClient = useQueryClient();
  return useChange(
    (api, member: NewMember) => api.post(`${organizationPath(orgId)}/members`, member),
    () => queryClient.invalidateQueries({ queryKey: organizationKeys.members(orgId) }),
  );
}

export function useRemoveMember(orgId: string) {
  const queryClient = useQueryClient();
  return useChange(
    (api, memberId: string) =>
      api.delete(`${organizationPath(orgId)}/members/${encodeURIComponent(memberId)}`),
    () => queryClient.invalidateQueries({ queryKey: organizationKeys.members(orgId) }),
  );
}
