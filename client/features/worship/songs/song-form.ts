import type { Song, SongBody, SongFilter } from "./types";

/** The song editor's fields, as typed. */
export interface SongForm {
  title: string;
  author: string;
  musicalKey: string;
  tempo: string;
  category: string;
  lyrics: string;
}

export const EMPTY_SONG_FORM: SongForm = {
  title: "",
  author: "",
  musicalKey: "",
  tempo: "",
  category: "",
  lyrics: "",
};

/**
 * The editor's fields for a loaded song. A song kept in sections only gets their texts, one blank
 * line apart, so saving turns them into its lyrics.
 */
export function formOfSong(song: Song): SongForm {
  const lyrics = song.lyrics ? song.lyrics : song.sections.map((section) => section.lyrics).join("\n\n");
  return {
    title: song.title,
    author: song.author ?? "",
    musicalKey: song.musicalKey ?? "",
    tempo: song.tempo ? String(song.tempo) : "",
    category: song.category ?? "",
    lyrics,
  };
}

function unlessBlank(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

/**
 * The body of a create or save call. The lyrics go exactly as typed; `notes` only from the screens
 * that keep them (undefined leaves them out).
 */
export function songBody(form: SongForm, notes?: string | null): SongBody {
  const body: SongBody = {
    title: form.title.trim(),
    author: unlessBlank(form.author),
    musicalKey: unlessBlank(form.musicalKey),
    tempo: form.tempo.trim() === "" ? null : Number(form.tempo),
    category: form.category === "" ? null : form.category,
    lyrics: form.lyrics === "" ? null : form.lyrics,
  };
  if (notes !== undefined) body.notes = notes === null ? null : unlessBlank(notes);
  return body;
}

/** The list call's query: `q` trimmed and `category`, each only when not empty. */
export function songListQuery(filter: SongFilter): string {
  const q = filter.q?.trim() ?? "";
  const parts = [
    ...(q === "" ? [] : [`q=${encodeURIComponent(q)}`]),
    ...(filter.category ? [`category=${encodeURIComponent(filter.category)}`] : []),
  ];
  return parts.length === 0 ? "" : `?${parts.join("&")}`;
}

/** The selected slide once the preview has `count` slides: the last one when it fell past the end. */
export function selectedSlideAfter(selected: number, count: number): number {
  return count <= selected ? Math.max(count - 1, 0) : selected;
}
