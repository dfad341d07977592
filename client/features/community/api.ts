import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import type { ApiClient } from "../../lib/api/client";
import { parseAnswer } from "../../lib/api/parse";
import { organizationPath } from "../organizations";
import { type Conversation, conversationSchema } from "./conversations/types";

/** A conversation as the list gives it; the unread total reads only these fields. */
export type ConversationUnread = Pick<Conversation, "id" | "unreadCount">;

const conversationsAnswer = z.object({ data: z.array(conversationSchema) });

export const communityKeys = {
  all: ["community"] as const,
  conversations: (orgId: string) => [...communityKeys.all, orgId, "conversations"] as const,
};

export function conversationsQuery(api: ApiClient, orgId: string) {
  return queryOptions({
    queryKey: communityKeys.conversations(orgId),
    queryFn: async () =>
      parseAnswer(conversationsAnswer, await api.get(`${organizationPath(orgId)}/conversations`)).data,
  });
}

export function totalUnread(conversations: readonly ConversationUnread[]): number {
  return conversations.reduce((sum, c) => sum + (Number.isFinite(c.unreadCount) ? c.unreadCount : 0), 0);
}
