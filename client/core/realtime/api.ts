import type { ApiClient } from "../api/client";

/** The part of a conversation the unread total reads; the chat screens read the same list call. */
export interface ConversationUnread {
  id: string;
  unreadCount: number;
}

export const conversationKeys = {
  all: ["conversations"] as const,
  list: (orgId: string) => ["conversations", orgId] as const,
};

export async function fetchConversations<T extends ConversationUnread>(
  api: ApiClient,
  orgId: string,
): Promise<T[]> {
  const answer = await api.get<{ data: T[] }>(
    `/api/organizations/${encodeURIComponent(orgId)}/conversations`,
  );
  return answer.data;
}

export function totalUnread(conversations: readonly ConversationUnread[]): number {
  return conversations.reduce((sum, c) => sum + (Number.isFinite(c.unreadCount) ? c.unreadCount : 0), 0);
}
