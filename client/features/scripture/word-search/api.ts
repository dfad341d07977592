import { queryOptions } from "@tanstack/react-query";
import { z } from "zod";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { scriptureKeys } from "../api";

/** The most hits a search lists; the total may be larger. */
export const SEARCH_LIMIT = 100;

const placeSchema = z.object({
  bookId: z.string(),
  bookName: z.string(),
  chapter: z.number(),
  verse: z.number(),
});

const searchAnswer = z.object({
  total: z.number(),
  results: z.array(placeSchema.extend({ text: z.string() })),
});
export type SearchAnswer = z.infer<typeof searchAnswer>;
export type SearchHit = SearchAnswer["results"][number];

const concordanceAnswer = z.object({
  term: z.string(),
  occurrences: z.number(),
  references: z.array(placeSchema),
});
export type ConcordanceAnswer = z.infer<typeof concordanceAnswer>;

export const wordSearchKeys = {
  search: (query: string) => [...scriptureKeys.all, "search", query] as const,
  concordance: (term: string) => [...scriptureKeys.all, "concordance", term] as const,
};

export function bibleSearchQuery(api: ApiClient, query: string) {
  return queryOptions({
    queryKey: wordSearchKeys.search(query),
    queryFn: async () =>
      parseAnswer(
        searchAnswer,
        await api.get(`/api/bible/search?q=${encodeURIComponent(query)}&limit=${SEARCH_LIMIT}`),
      ),
  });
}

export function concordanceQuery(api: ApiClient, term: string) {
  return queryOptions({
    queryKey: wordSearchKeys.concordance(term),
    queryFn: async () =>
      parseAnswer(concordanceAnswer, await api.get(`/api/bible/concordance/${encodeURIComponent(term)}`)),
  });
}
