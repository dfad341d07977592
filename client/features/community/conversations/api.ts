import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { organizationPath } from "../../organizations";
import { communityKeys } from "../api";
import { conversationSchema, type MessagePage, messagePageSchema, messageSchema } from "./types";

export const conversationKeys = {
  detail: (orgId: string, id: string) => [...communityKeys.conversations(orgId), id] as const,
  messages: (orgId: string, id: string) => [...conversationKeys.detail(orgId, id), "messages"] as const,
  pinned: (orgId: string, id: string) => [...conversationKeys.detail(orgId, id), "pinned"] as const,
  search: (orgId: string, id: string, query: string) =>
    [...conversationKeys.detail(orgId, id), "search", query] as const,
};

const path = (orgId: string, id?: string) =>
  `${organizationPath(orgId)}/conversations${id === undefined ? "" : `/${encodeURIComponent(id)}`}`;

const detailAnswer = z.object({ data: conversationSchema });
const pageAnswer = z.object({ data: messagePageSchema });
const messageAnswer = z.object({ data: messageSchema });
const messagesAnswer = z.object({ data: z.array(messageSchema) });
const createdAnswer = z.object({ data: z.object({ id: z.string() }) });

export function conversationQuery(api: ApiClient, orgId: string, id: string) {
  return queryOptions({
    queryKey: conversationKeys.detail(orgId, id),
    queryFn: async () => parseAnswer(detailAnswer, await api.get(path(orgId, id))).data,
  });
}

export async function fetchMessagePage(
  api: ApiClient,
  orgId: string,
  id: string,
  cursor?: string,
): Promise<MessagePage> {
  const query = cursor === undefined ? "" : `?cursor=${encodeURIComponent(cursor)}`;
  return parseAnswer(pageAnswer, await api.get(`${path(orgId, id)}/messages${query}`)).data;
}

export function newestPageQuery(api: ApiClient, orgId: string, id: string) {
  return queryOptions({
    queryKey: conversationKeys.messages(orgId, id),
    queryFn: () => fetchMessagePage(api, orgId, id),
  });
}

export function pinnedQuery(api: ApiClient, orgId: string, id: string) {
  return queryOptions({
    queryKey: conversationKeys.pinned(orgId, id),
    queryFn: async () => parseAnswer(messagesAnswer, await api.get(`${path(orgId, id)}/pinned`)).data,
  });
}

export function searchQuery(api: ApiClient, orgId: string, id: string, query: string) {
  return queryOptions({
    queryKey: conversationKeys.search(orgId, id, query),
    queryFn: async () =>
      parseAnswer(messagesAnswer, await api.get(`${path(orgId, id)}/search?q=${encodeURIComponent(query)}`))
        .data,
  });
}

/** The calls that change a conversation; each resolves once the server agreed. */
export function conversationCalls(api: ApiClient, orgId: string) {
  const message = (id: string, messageId: string) =>
    `${path(orgId, id)}/messages/${encodeURIComponent(messageId)}`;
  return {
    send: async (id: string, content: string, replyToId?: string) =>
      parseAnswer(
        messageAnswer,
        await api.post(`${path(orgId, id)}/messages`, replyToId ? { content, replyToId } : { content }),
      ).data,
    edit: (id: string, messageId: string, content: string) => api.patch(message(id, messageId), { content }),
    remove: (id: string, messageId: string) => api.delete(message(id, messageId)),
    pin: (id: string, messageId: string) => api.post(`${message(id, messageId)}/pin`),
    unpin: (id: string, messageId: string) => api.delete(`${message(id, messageId)}/pin`),
    read: (id: string) => api.post(`${path(orgId, id)}/read`),
    create: async (
      body:
        | { type: "direct"; participantIds: string[] }
        | { type: "group"; title: string; participantIds: string[] },
    ) => parseAnswer(createdAnswer, await api.post(path(orgId), body)).data.id,
    rename: (id: string, title: string) => api.patch(path(orgId, id), { title }),
    addParticipant: (id: string, userId: string) => api.post(`${path(orgId, id)}/participants`, { userId }),
    setRole: (id: string, userId: string, role: string) =>
      api.patch(`${path(orgId, id)}/participants/${encodeURIComponent(userId)}/role`, { role }),
    kick: (id: string, userId: string) =>
      api.post(`${path(orgId, id)}/participants/${encodeURIComponent(userId)}/kick`),
  };
}
export type ConversationCalls = ReturnType<typeof conversationCalls>;
