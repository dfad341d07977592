import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import type { ApiClient } from "../../lib/api/client";
import { parseAnswer } from "../../lib/api/parse";
import { bibleChapterSchema, bibleVersionSchema, crossReferenceSchema, parallelChapterSchema } from "./types";

const THIRTY_MINUTES = 30 * 60 * 1000;

const segment = encodeURIComponent;

const versionsAnswer = z.object({ data: z.array(bibleVersionSchema) });
const crossReferencesAnswer = z.object({ references: z.array(crossReferenceSchema) });

export const scriptureKeys = {
  all: ["scripture"] as const,
  versions: () => [...scriptureKeys.all, "versions"] as const,
  chapter: (bookId: string, chapter: number, versionId: string) =>
    [...scriptureKeys.all, "chapter", bookId, chapter, versionId] as const,
  parallel: (bookId: string, chapter: number, v1: string, v2: string) =>
    [...scriptureKeys.all, "parallel", bookId, chapter, v1, v2] as const,
  crossReferences: (bookId: string, chapter: number, verse: number) =>
    [...scriptureKeys.all, "cross-references", bookId, chapter, verse] as const,
};

export function versionsQuery(api: ApiClient) {
  return queryOptions({
    queryKey: scriptureKeys.versions(),
    queryFn: async () => parseAnswer(versionsAnswer, await api.get("/api/bible/versions")).data,
    staleTime: THIRTY_MINUTES,
  });
}

export function chapterQuery(api: ApiClient, bookId: string, chapter: number, versionId: string) {
  return queryOptions({
    queryKey: scriptureKeys.chapter(bookId, chapter, versionId),
    queryFn: async () =>
      parseAnswer(
        bibleChapterSchema,
        await api.get(
          `/api/bible/versions/${segment(versionId)}/books/${segment(bookId)}/chapters/${chapter}`,
        ),
      ),
  });
}

export function parallelQuery(api: ApiClient, bookId: string, chapter: number, v1: string, v2: string) {
  return queryOptions({
    queryKey: scriptureKeys.parallel(bookId, chapter, v1, v2),
    queryFn: async () =>
      parseAnswer(
        parallelChapterSchema,
        await api.get(
          `/api/bible/parallel/${segment(bookId)}/${chapter}?v1=${segment(v1)}&v2=${segment(v2)}`,
        ),
      ),
  });
}

export function crossReferencesQuery(api: ApiClient, bookId: string, chapter: number, verse: number) {
  return queryOptions({
    queryKey: scriptureKeys.crossReferences(bookId, chapter, verse),
    queryFn: async () =>
      parseAnswer(
        crossReferencesAnswer,
        await api.get(
          `/api/bible/books/${segment(bookId)}/chapters/${chapter}/verses/${verse}/cross-references`,
        ),
      ).references,
  });
}
