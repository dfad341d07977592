import { queryOptions, useMutation } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../lib/api/ApiClientContext";
import type { ApiClient } from "../../lib/api/client";
import { parseAnswer } from "../../lib/api/parse";
import { organizationPath } from "../organizations";
import type { Subscription } from "./types";

const subscriptionSchema: z.ZodType<Subscription> = z.object({
  plan: z.string(),
  status: z.string(),
  currentPeriodEnd: z.string().nullable(),
});

// An organization that never subscribed has no subscription.
const billingAnswer = z.object({ data: subscriptionSchema.nullish() });

// A checkout answer without an address is an outcome of its own, told apart from a failed call.
const checkoutAnswer = z.object({ data: z.object({ url: z.string().nullish() }).nullish() }).nullish();

export const billingKeys = {
  all: ["billing"] as const,
  subscription: (orgId: string) => [...billingKeys.all, orgId, "subscription"] as const,
};

export function subscriptionQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: billingKeys.subscription(orgId),
    queryFn: async () =>
      parseAnswer(billingAnswer, await api.get(`${organizationPath(orgId)}/billing`)).data ?? null,
  });
}

/** Asks for a checkout of `plan`; answers the payment page's address, or null when none came back. */
export function useStartCheckout(orgId: string) {
  const api = useApiClient();
  return useMutation({
    mutationFn: async (plan: string) => {
      const answer = parseAnswer(
        checkoutAnswer,
        await api.post(`${organizationPath(orgId)}/billing/checkout`, { plan }),
      );
      const url = answer?.data?.url;
      return url ? url : null;
    },
  });
}
