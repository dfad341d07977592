// Records and a signed-in organization for the worship screens' tests.
import { HttpResponse, http } from "msw";
import type { SetupServer } from "msw/node";
import { API } from "../../test-utils/app";
import { organization, signedInWith } from "../../test-utils/organizations";
import type { Song, SongSummary } from "./songs/types";

export const ORG = "o1";
export const ORG_API = `${API}/api/organizations/${ORG}`;
export const SONGS_API = `${ORG_API}/worship/songs`;

/** Signed in to organization o1 with `role` and the worship feature on. */
export function signedInToWorship(server: SetupServer, role = "member") {
  signedInWith(server, () => [organization({ id: ORG, role, enabledFeatures: { worship: true } })]);
}

export function song(overrides: Partial<Song> & Pick<Song, "id" | "title">): Song {
  return {
    author: null,
    musicalKey: null,
    tempo: null,
    category: null,
    notes: null,
    lyrics: null,
    sections: [],
    ...overrides,
  };
}

export function songSummary({ id, title, author, category }: Song): SongSummary {
  return { id, title, author, category };
}

/** Answers GET of the song with `{ data }`, or a 404 when there is none. */
export function answerSong(server: SetupServer, id: string, found: Song | null) {
  server.use(
    http.get(`${SONGS_API}/${id}`, () =>
      found
        ? HttpResponse.json({ data: found })
        : HttpResponse.json({ error: "Canto no encontrado" }, { status: 404 }),
    ),
  );
}

/**
 * Answers the song list from `songs`, filtered as the server does (a title or author containing
 * `q`, the exact category), and keeps every query it was asked.
 */
export function answerSongList(server: SetupServer, songs: Song[], fail = false) {
  const queries: string[] = [];
  server.use(
    http.get(SONGS_API, ({ request }) => {
      const url = new URL(request.url);
      queries.push(url.search);
      if (fail) return HttpResponse.json({ error: "Fallo" }, { status: 500 });
      const q = url.searchParams.get("q")?.toLowerCase();
      const category = url.searchParams.get("category");
      const found = songs.filter(
        (s) =>
          (!q || `${s.title}\n${s.author ?? ""}`.toLowerCase().includes(q)) &&
          (!category || s.category === category),
      );
      return HttpResponse.json({ data: found.map(songSummary) });
    }),
  );
  return queries;
}
