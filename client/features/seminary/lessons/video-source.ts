// Where a lesson's video comes from and how the page plays it.

const YOUTUBE_ID =
  /(?:youtube\.com\/watch\?(?:[^#\s]*?&)?v=|youtu\.be\/|youtube\.com\/embed\/)([A-Za-z0-9_-]{11})(?![A-Za-z0-9_-])/;

/** The video id of the first YouTube address in `url` (watch, short link or embed), or null. */
export function youTubeId(url: string | null | undefined): string | null {
  if (!url) return null;
  return YOUTUBE_ID.exec(url)?.[1] ?? null;
}

export function youTubeEmbedUrl(id: string): string {
  return `https://www.youtube.com/embed/${id}`;
}

/** An HLS stream: its address, cut at the first "?", ends in ".m3u8". */
export function isHlsSource(source: string): boolean {
  return (source.split("?", 1)[0] ?? "").endsWith(".m3u8");
}

/** How a source plays: through the HLS player over Media Source, or given to the element as it is. */
export function playbackMode(source: string, hlsPlayerRuns: boolean): "hls" | "element" {
  return isHlsSource(source) && hlsPlayerRuns ? "hls" : "element";
}

/** What the video area of a lesson shows. */
export type VideoArea =
  { kind: "youtube"; embedUrl: string } | { kind: "player"; source: string } | { kind: "unavailable" };

/**
 * A YouTube address wins whatever the provider says; an uploaded video ("spaces") plays from the
 * address the server signed for this visit (none yet: unavailable); any other address as it is.
 */
export function videoArea(
  lesson: { videoProvider?: string | null; videoUrl?: string | null },
  storedVideoAddress: string | null,
): VideoArea {
  const id = youTubeId(lesson.videoUrl);
  if (id) return { kind: "youtube", embedUrl: youTubeEmbedUrl(id) };
  const source = lesson.videoProvider === "spaces" ? storedVideoAddress : (lesson.videoUrl ?? null);
  return source ? { kind: "player", source } : { kind: "unavailable" };
}
