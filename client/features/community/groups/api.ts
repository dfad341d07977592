import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { communityKeys } from "../api";

const myGroupSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string(),
  imageUrl: z.string().nullable(),
  membersCount: z.number(),
  plan: z.object({ currentDay: z.number(), totalDays: z.number() }).optional(),
});

const discoverGroupSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string(),
  imageUrl: z.string().nullable(),
  membersCount: z.number(),
  category: z.string(),
  plan: z.object({ title: z.string(), totalDays: z.number() }).optional(),
});

const personSchema = z.object({
  firstName: z.string(),
  lastName: z.string(),
  avatarUrl: z.string().nullable(),
});

const groupDetailSchema = z.object({
  name: z.string(),
  description: z.string(),
  imageUrl: z.string().nullable(),
  membersCount: z.number(),
  category: z.string(),
  isPublic: z.boolean(),
  plan: z
    .object({ title: z.string(), currentDay: z.number(), totalDays: z.number(), todayCompleted: z.boolean() })
    .optional(),
  discussions: z.array(
    z.object({
      id: z.string(),
      author: personSchema,
      content: z.string(),
      createdAt: z.string(),
      repliesCount: z.number(),
    }),
  ),
  members: z.array(personSchema.extend({ id: z.string(), role: z.string() })),
});

export type MyGroup = z.infer<typeof myGroupSchema>;
export type DiscoverGroup = z.infer<typeof discoverGroupSchema>;
export type GroupDetail = z.infer<typeof groupDetailSchema>;

/** The user's groups, discovery and every group's detail form one family: creating or joining refreshes it all. */
export const groupKeys = {
  all: [...communityKeys.all, "groups"] as const,
  my: () => [...groupKeys.all, "my"] as const,
  discover: () => [...groupKeys.all, "discover"] as const,
  detail: (groupId: string) => [...groupKeys.all, "detail", groupId] as const,
};

const groupPath = (groupId: string) => `/api/groups/${encodeURIComponent(groupId)}`;

export const myGroupsQuery = (api: ApiClient) =>
  queryOptions({
    queryKey: groupKeys.my(),
    queryFn: async () =>
      parseAnswer(z.object({ data: z.array(myGroupSchema) }), await api.get("/api/groups/my")).data,
  });

export const discoverGroupsQuery = (api: ApiClient) =>
  queryOptions({
    queryKey: groupKeys.discover(),
    queryFn: async () =>
      parseAnswer(z.object({ data: z.array(discoverGroupSchema) }), await api.get("/api/groups/discover"))
        .data,
  });

export const groupQuery = (api: ApiClient, groupId: string) =>
  queryOptions({
    queryKey: groupKeys.detail(groupId),
    queryFn: async () =>
      parseAnswer(z.object({ data: groupDetailSchema }), await api.get(groupPath(groupId))).data,
  });

export interface NewGroup {
  name: string;
  description: string;
  isPublic: boolean;
}

export const groupCalls = (api: ApiClient) => ({
  create: (group: NewGroup) => api.post("/api/groups", group),
  join: (groupId: string) => api.post(`${groupPath(groupId)}/join`),
  checkIn: (groupId: string) => api.post(`${groupPath(groupId)}/check-in`),
  post: (groupId: string, content: string) => api.post(`${groupPath(groupId)}/discussions`, { content }),
});
