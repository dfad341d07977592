import { type QueryClient, queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { loadAfreshOnEveryOpening, noRetry } from "../../../lib/api/read-policies";
import { organizationPath } from "../../organizations";
import { seminaryKeys } from "../keys";
import {
  type AiConversation,
  aiConversationSchema,
  aiConversationSummarySchema,
  aiUsageSchema,
  type SendResult,
  sendResultSchema,
} from "./types";

// Nothing the assistant reads is retried: a failed read is reported as it is (`noRetry`).

export const assistantKeys = {
  conversationList: (orgId: string) => [...seminaryKeys.organization(orgId), "ai-conversations"] as const,
  /**
   * The seminary page's own copy of the list, below the shared one: whatever reads the list again
   * reads this copy too, while the page drops it on leaving, whatever the shared entry holds.
   */
  openingConversationList: (orgId: string) => [...assistantKeys.conversationList(orgId), "opening"] as const,
  conversation: (orgId: string, conversationId: string) =>
    [...seminaryKeys.organization(orgId), "ai-conversation", conversationId] as const,
  usage: (orgId: string) => [...seminaryKeys.organization(orgId), "ai-usage"] as const,
};

const conversationsPath = (orgId: string) => `${organizationPath(orgId)}/ai/conversations`;
const conversationPath = (orgId: string, id: string) =>
  `${conversationsPath(orgId)}/${encodeURIComponent(id)}`;

const conversationsAnswer = z.object({ data: z.array(aiConversationSummarySchema) });
const conversationAnswer = z.object({ data: aiConversationSchema });
const sendAnswer = z.object({ data: sendResultSchema });
const usageAnswer = z.object({ data: aiUsageSchema.nullish() });

async function fetchConversations(api: ApiClient, orgId: string) {
  return parseAnswer(conversationsAnswer, await api.get(conversationsPath(orgId))).data;
}

/** The conversation list as the general page holds it: in the shared cache. */
export function conversationsQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: assistantKeys.conversationList(orgId),
    queryFn: () => fetchConversations(api, orgId),
    ...noRetry,
  });
}

/** The conversation list as the seminary page holds it: only while shown, read on every opening. */
export function openingConversationsQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: assistantKeys.openingConversationList(orgId),
    queryFn: () => fetchConversations(api, orgId),
    ...loadAfreshOnEveryOpening,
    ...noRetry,
  });
}

export function conversationQuery(api: ApiClient, orgId: string, conversationId: string) {
  return queryOptions({
    queryKey: assistantKeys.conversation(orgId, conversationId),
    queryFn: async () =>
      parseAnswer(conversationAnswer, await api.get(conversationPath(orgId, conversationId))).data,
    ...noRetry,
  });
}

/** The organization's assistant quota, read once each time a badge is shown; null without data. */
export function usageQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: assistantKeys.usage(orgId),
    queryFn: async () =>
      parseAnswer(usageAnswer, await api.get(`${organizationPath(orgId)}/ai/usage`)).data ?? null,
    ...loadAfreshOnEveryOpening,
    ...noRetry,
    // Going from one assistant page to the other keeps the entry alive, and the seminary page does
    // not reread it after a question: each badge that appears reads again.
    refetchOnMount: "always",
  });
}

/**
 * Reads one conversation now, whatever the cache holds (opened from a list, the reading is a
 * step of the user's, with its own busy and error state).
 */
export function useReadConversation(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (conversationId: string): Promise<AiConversation> =>
      queryClient.fetchQuery({ ...conversationQuery(api, orgId, conversationId), staleTime: 0 }),
  });
}

/** Starts a conversation, tied to a lesson when one is given. */
export function useCreateConversation(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (lessonId?: string) =>
      parseAnswer(
        conversationAnswer,
        await api.post(conversationsPath(orgId), lessonId === undefined ? {} : { lessonId }),
      ).data,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: assistantKeys.conversationList(orgId) }),
  });
}

export function useDeleteConversation(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (conversationId: string) => {
      await api.delete(conversationPath(orgId, conversationId));
    },
    onSuccess: async (_answer, conversationId) => {
      queryClient.removeQueries({ queryKey: assistantKeys.conversation(orgId, conversationId) });
      await queryClient.invalidateQueries({ queryKey: assistantKeys.conversationList(orgId) });
    },
  });
}

async function sendMessage(api: ApiClient, orgId: string, conversationId: string, message: string) {
  return parseAnswer(
    sendAnswer,
    await api.post(`${conversationPath(orgId, conversationId)}/messages`, { message }),
  ).data;
}

export interface AskedQuestion {
  conversationId: string;
  message: string;
}

/** Asks in a conversation; the list is read again since the title can change. */
export function useAsk(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ conversationId, message }: AskedQuestion): Promise<SendResult> =>
      sendMessage(api, orgId, conversationId, message),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: assistantKeys.conversationList(orgId) }),
  });
}

/**
 * Asks, then reads the conversation, the list and the usage again. Settles once those reads have
 * settled, answering whether the conversation itself arrived.
 */
export function useAskAndReread(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async ({ conversationId, message }: AskedQuestion) => {
      await sendMessage(api, orgId, conversationId, message);
      return rereadAfterAnswer(queryClient, orgId, conversationId);
    },
  });
}

async function rereadAfterAnswer(queryClient: QueryClient, orgId: string, conversationId: string) {
  const asked = Date.now();
  await Promise.all([
    queryClient.invalidateQueries({ queryKey: assistantKeys.conversation(orgId, conversationId) }),
    queryClient.invalidateQueries({ queryKey: assistantKeys.conversationList(orgId) }),
    queryClient.invalidateQueries({ queryKey: assistantKeys.usage(orgId) }),
  ]);
  const state = queryClient.getQueryState(assistantKeys.conversation(orgId, conversationId));
  return { conversationArrived: state?.status === "success" && state.dataUpdatedAt >= asked };
}
