import type { ApiClient } from "../api/client";
import type { Organization } from "./types";

export const organizationKeys = {
  all: ["organizations"] as const,
};

export async function fetchOrganizations(api: ApiClient): Promise<Organization[]> {
  const answer = await api.get<{ data: Organization[] }>("/api/organizations");
  return answer.data;
}
