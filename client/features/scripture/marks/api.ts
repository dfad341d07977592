import { queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { scriptureKeys } from "../api";
import type { HighlightColor } from "./highlight-colors";
import {
  annotationSchema,
  type CollectionFields,
  collectionDetailSchema,
  collectionSchema,
  highlightSchema,
} from "./types";

const segment = encodeURIComponent;

export const markKeys = {
  all: [...scriptureKeys.all, "marks"] as const,
  highlights: (bookId: string, chapter: number) => [...markKeys.all, "highlights", bookId, chapter] as const,
  annotations: (bookId: string, chapter: number) =>
    [...markKeys.all, "annotations", bookId, chapter] as const,
  collections: () => [...markKeys.all, "collections"] as const,
  collection: (collectionId: string) => [...markKeys.collections(), collectionId] as const,
};

const chapterPath = (bookId: string, chapter: number) =>
  `/api/bible/books/${segment(bookId)}/chapters/${chapter}`;
const versePath = (bookId: string, chapter: number, verse: number) =>
  `${chapterPath(bookId, chapter)}/verses/${verse}`;
const collectionPath = (collectionId: string) => `/api/bible/collections/${segment(collectionId)}`;

const highlightsAnswer = z.object({ data: z.array(highlightSchema) });
const annotationsAnswer = z.object({ data: z.array(annotationSchema) });
const collectionsAnswer = z.object({ data: z.array(collectionSchema) });
const collectionAnswer = z.object({ data: collectionSchema });
const collectionDetailAnswer = z.object({ data: collectionDetailSchema });

export function highlightsQuery(api: ApiClient, bookId: string, chapter: number) {
  return queryOptions({
    queryKey: markKeys.highlights(bookId, chapter),
    queryFn: async () =>
      parseAnswer(highlightsAnswer, await api.get(`${chapterPath(bookId, chapter)}/highlights`)).data,
  });
}

export function annotationsQuery(api: ApiClient, bookId: string, chapter: number) {
  return queryOptions({
    queryKey: markKeys.annotations(bookId, chapter),
    queryFn: async () =>
      parseAnswer(annotationsAnswer, await api.get(`${chapterPath(bookId, chapter)}/annotations`)).data,
  });
}

export function collectionsQuery(api: ApiClient) {
  return queryOptions({
    queryKey: markKeys.collections(),
    queryFn: async () => parseAnswer(collectionsAnswer, await api.get("/api/bible/collections")).data,
  });
}

export function collectionQuery(api: ApiClient, collectionId: string) {
  return queryOptions({
    queryKey: markKeys.collection(collectionId),
    queryFn: async () =>
      parseAnswer(collectionDetailAnswer, await api.get(collectionPath(collectionId))).data,
  });
}

/** Highlight changes of one chapter; its highlights are read again after each. */
export function useHighlightChanges(bookId: string, chapter: number) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  const onSuccess = () => queryClient.invalidateQueries({ queryKey: markKeys.highlights(bookId, chapter) });
  const set = useMutation({
    mutationFn: async ({ verse, color }: { verse: number; color: HighlightColor }) => {
      await api.put(`${versePath(bookId, chapter, verse)}/highlight`, { color });
    },
    onSuccess,
  });
  const remove = useMutation({
    mutationFn: async (verse: number) => {
      await api.delete(`${versePath(bookId, chapter, verse)}/highlight`);
    },
    onSuccess,
  });
  return { set, remove };
}

/** Annotation changes of one chapter; its annotations are read again after each. */
export function useAnnotationChanges(bookId: string, chapter: number) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  const onSuccess = () => queryClient.invalidateQueries({ queryKey: markKeys.annotations(bookId, chapter) });
  const save = useMutation({
    mutationFn: async ({ verse, content }: { verse: number; content: string }) => {
      await api.put(`${versePath(bookId, chapter, verse)}/annotation`, { content });
    },
    onSuccess,
  });
  const remove = useMutation({
    mutationFn: async (verse: number) => {
      await api.delete(`${versePath(bookId, chapter, verse)}/annotation`);
    },
    onSuccess,
  });
  return { save, remove };
}

export function useCreateCollection() {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (fields: CollectionFields) =>
      parseAnswer(collectionAnswer, await api.post("/api/bible/collections", fields)).data,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: markKeys.collections(), exact: true }),
  });
}

export function useDeleteCollection() {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (collectionId: string) => {
      await api.delete(collectionPath(collectionId));
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: markKeys.collections(), exact: true }),
  });
}

/** Replaces the collection's name and description (a description left out is cleared). */
export function useEditCollection(collectionId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (fields: CollectionFields) => {
      await api.patch(collectionPath(collectionId), fields);
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: markKeys.collections() }),
  });
}

export function useRemoveCollectionVerse(collectionId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (entryId: string) => {
      await api.delete(`${collectionPath(collectionId)}/verses/${segment(entryId)}`);
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: markKeys.collection(collectionId) }),
  });
}
