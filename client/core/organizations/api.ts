import { queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { useApiClient } from "../api/ApiClientContext";
import type { ApiClient } from "../api/client";
import type { FeatureMap } from "../organization/features";
import { useOrganization } from "../organization/OrganizationContext";
import type { Member, Subscription } from "./types";

export const organizationScreenKeys = {
  members: (orgId: string) => ["organization-members", orgId] as const,
  billing: (orgId: string) => ["org-billing", orgId] as const,
};

const orgPath = (orgId: string) => `/api/organizations/${encodeURIComponent(orgId)}`;

export function membersQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: organizationScreenKeys.members(orgId),
    queryFn: async () => (await api.get<{ data: Member[] }>(`${orgPath(orgId)}/members`)).data,
  });
}

export function billingQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: organizationScreenKeys.billing(orgId),
    queryFn: async () =>
      (await api.get<{ data: Subscription | null }>(`${orgPath(orgId)}/billing`)).data ?? null,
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
  return useChange((api, info: OrganizationInfo) => api.patch(orgPath(orgId), info));
}

export function useSaveFeatures(orgId: string) {
  return useChange((api, features: FeatureMap) => api.patch(`${orgPath(orgId)}/features`, features));
}

export function useAddMember(orgId: string) {
  const queryClient = useQueryClient();
  return useChange(
    (api, member: NewMember) => api.post(`${orgPath(orgId)}/members`, member),
    () => queryClient.invalidateQueries({ queryKey: organizationScreenKeys.members(orgId) }),
  );
}

export function useRemoveMember(orgId: string) {
  const queryClient = useQueryClient();
  return useChange(
    (api, memberId: string) => api.delete(`${orgPath(orgId)}/members/${encodeURIComponent(memberId)}`),
    () => queryClient.invalidateQueries({ queryKey: organizationScreenKeys.members(orgId) }),
  );
}

/** Asks for a checkout of `plan`; answers the payment page's address, or null when none came back. */
export function useStartCheckout(orgId: string) {
  const api = useApiClient();
  return useMutation({
    mutationFn: async (plan: string) => {
      const answer = await api.post<{ data?: { url?: unknown } | null }>(
        `${orgPath(orgId)}/billing/checkout`,
        {
          plan,
        },
      );
      const url = answer?.data?.url;
      return typeof url === "string" && url !== "" ? url : null;
    },
  });
}
