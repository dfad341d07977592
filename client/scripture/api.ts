import { queryOptions } from "@tanstack/react-query";
import type { ApiClient } from "../core/api/client";
import type { BibleChapter, BibleVersion, CrossReference, ParallelChapter } from "./types";

const THIRTY_MINUTES = 30 * 60 * 1000;

const segment = encodeURIComponent;

export const bibleKeys = {
  versions: () => ["bible", "versions"] as const,
  chapter: (bookId: string, chapter: number, versionId: string) =>
    ["bible", "chapter", bookId, chapter, versionId] as const,
  parallel: (bookId: string, chapter: number, v1: string, v2: string) =>
    ["bible", "parallel", bookId, chapter, v1, v2] as const,
  crossReferences: (bookId: string, chapter: number, verse: number) =>
    ["bible", "cross-references", bookId, chapter, verse] as const,
};

export function versionsQuery(api: ApiClient) {
  return queryOptions({
    queryKey: bibleKeys.versions(),
    queryFn: async () => (await api.get<{ data: BibleVersion[] }>("/api/bible/versions")).data,
    staleTime: THIRTY_MINUTES,
  });
}

export function chapterQuery(api: ApiClient, bookId: string, chapter: number, versionId: string) {
  return queryOptions({
    queryKey: bibleKeys.chapter(bookId, chapter, versionId),
    queryFn: () =>
      api.get<BibleChapter>(
        `/api/bible/versions/${segment(versionId)}/books/${segment(bookId)}/chapters/${chapter}`,
      ),
  });
}

export function parallelQuery(api: ApiClient, bookId: string, chapter: number, v1: string, v2: string) {
  return queryOptions({
    queryKey: bibleKeys.parallel(bookId, chapter, v1, v2),
    queryFn: () =>
      api.get<ParallelChapter>(
        `/api/bible/parallel/${segment(bookId)}/${chapter}?v1=${segment(v1)}&v2=${segment(v2)}`,
      ),
  });
}

export function crossReferencesQuery(api: ApiClient, bookId: string, chapter: number, verse: number) {
  return queryOptions({
    queryKey: bibleKeys.crossReferences(bookId, chapter, verse),
    queryFn: async () =>
      (
        await api.get<{ references: CrossReference[] }>(
          `/api/bible/books/${segment(bookId)}/chapters/${chapter}/verses/${verse}/cross-references`,
        )
      ).references,
  });
}
