import { queryOptions, useMutation, useQueryClient } from "@tanstack/react-query";
import { z } from "zod";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import type { ApiClient } from "../../../lib/api/client";
import { parseAnswer } from "../../../lib/api/parse";
import { loadAfreshOnEveryOpening } from "../../../lib/api/read-policies";
import { organizationPath } from "../../organizations";
import { worshipKeys } from "../keys";
import { songListQuery } from "./song-form";
import {
  type Song,
  type SongBody,
  type SongFilter,
  type SongSummary,
  songSchema,
  songSummarySchema,
} from "./types";

export const songKeys = {
  lists: (orgId: string) => [...worshipKeys.organization(orgId), "song-lists"] as const,
  list: (orgId: string, filter: SongFilter) => [...songKeys.lists(orgId), filter] as const,
  song: (orgId: string, songId: string) => [...worshipKeys.organization(orgId), "song", songId] as const,
};

const songsPath = (orgId: string) => `${organizationPath(orgId)}/worship/songs`;
const songPath = (orgId: string, songId: string) => `${songsPath(orgId)}/${encodeURIComponent(songId)}`;

const songsAnswer = z.object({ data: z.array(songSummarySchema) });
const songAnswer = z.object({ data: songSchema });
const createdAnswer = z.object({ data: z.object({ id: z.string() }) });

/** The repertoire's songs matching the filter, by title. Read afresh on every opening. */
export function songsQuery(api: ApiClient, orgId: string, filter: SongFilter) {
  return queryOptions({
    queryKey: songKeys.list(orgId, filter),
    queryFn: async (): Promise<SongSummary[]> =>
      parseAnswer(songsAnswer, await api.get(`${songsPath(orgId)}${songListQuery(filter)}`)).data,
    ...loadAfreshOnEveryOpening,
  });
}

/** A song with its sections. Read afresh on every opening. */
export function songQuery(api: ApiClient, orgId: string, songId: string) {
  return queryOptions({
    queryKey: songKeys.song(orgId, songId),
    queryFn: async (): Promise<Song> => parseAnswer(songAnswer, await api.get(songPath(orgId, songId))).data,
    ...loadAfreshOnEveryOpening,
  });
}

/** Creates a song (no id) or saves one; resolves to its id. */
export function useSaveSong(orgId: string, songId?: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (body: SongBody): Promise<string> => {
      if (songId === undefined)
        return parseAnswer(createdAnswer, await api.post(songsPath(orgId), body)).data.id;
      await api.patch(songPath(orgId, songId), body);
      return songId;
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: worshipKeys.organization(orgId) }),
  });
}

export function useDeleteSong(orgId: string) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: async (songId: string) => {
      await api.delete(songPath(orgId, songId));
    },
    onSuccess: () => queryClient.invalidateQueries({ queryKey: songKeys.lists(orgId) }),
  });
}
