import { z } from "zod";

// Songs as the repertoire calls answer them.

export const songSummarySchema = z.object({
  id: z.string(),
  title: z.string(),
  author: z.string().nullable(),
  category: z.string().nullable(),
});

/** One row of the song list. */
export type SongSummary = z.infer<typeof songSummarySchema>;

export const songSectionSchema = z.object({ id: z.string(), label: z.string(), lyrics: z.string() });

export type SongSection = z.infer<typeof songSectionSchema>;

export const songSchema = z.object({
  id: z.string(),
  title: z.string(),
  author: z.string().nullable(),
  musicalKey: z.string().nullable(),
  tempo: z.number().nullable(),
  category: z.string().nullable(),
  notes: z.string().nullable(),
  lyrics: z.string().nullable(),
  sections: z.array(songSectionSchema),
});

export type Song = z.infer<typeof songSchema>;

/** What the editors send to create or save a song. */
export interface SongBody {
  title: string;
  author: string | null;
  musicalKey: string | null;
  tempo: number | null;
  category: string | null;
  notes?: string | null;
  lyrics: string | null;
}

/** The repertoire filter: each part left out of the call when empty. */
export interface SongFilter {
  q?: string;
  category?: string;
}
