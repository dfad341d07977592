import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import { type FormEvent, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { splitLyricBlocks } from "../../../lib/songs/text";
import { SONG_CATEGORIES } from "../../../lib/songs/vocabulary";
import { Alert, Button, Input, Select, TextArea } from "../../../ui";
import { songQuery, useSaveSong } from "./api";
import { LyricSlidePreview } from "./LyricSlidePreview";
import { EMPTY_SONG_FORM, formOfSong, type SongForm, songBody } from "./song-form";
import type { Song } from "./types";

const CATEGORY_OPTIONS = [
  { value: "", label: "Sin categoria" },
  ...SONG_CATEGORIES.map(({ value, caption }) => ({ value, label: caption })),
];

const LYRICS_PLACEHOLDER = `Cuan grande es tu amor, Senor,
que llena mi corazon.

Te alabare por siempre
con toda mi cancion.`;

interface EditorProps {
  orgId: string;
  songId?: string;
  loaded?: Song;
  loadFailed?: boolean;
}

function EditorForm({ orgId, songId, loaded, loadFailed = false }: EditorProps) {
  const navigate = useNavigate();
  const save = useSaveSong(orgId, songId);
  const [form, setForm] = useState<SongForm>(() => (loaded ? formOfSong(loaded) : EMPTY_SONG_FORM));
  const [problem, setProblem] = useState<string | null>(null);
  const field = (name: keyof SongForm) => (event: { target: { value: string } }) =>
    setForm((current) => ({ ...current, [name]: event.target.value }));

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (form.title.trim() === "") {
      setProblem("El titulo es requerido");
      return;
    }
    setProblem(null);
    // The page has no notes field: loaded notes go back unchanged.
    save.mutate(songBody(form, songId === undefined ? null : (loaded?.notes ?? null)), {
      onSuccess: (id) =>
        navigate({ to: "/organizations/$orgId/worship/songs/$songId", params: { orgId, songId: id } }),
      onError: () => setProblem("No se pudo guardar el canto"),
    });
  };

  return (
    <form onSubmit={onSubmit} noValidate className="flex flex-col gap-6">
      {loadFailed && <Alert variant="error">No se pudo cargar el canto</Alert>}
      {problem && <Alert variant="error">{problem}</Alert>}
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
        <Input label="Titulo" placeholder="Nombre del canto" value={form.title} onChange={field("title")} />
        <Input
          label="Autor"
          placeholder="Autor o compositor"
          value={form.author}
          onChange={field("author")}
        />
        <Select
          label="Categoria"
          options={CATEGORY_OPTIONS}
          value={form.category}
          onChange={field("category")}
        />
        <Input
          label="Tonalidad"
          placeholder="Ej: C, Am, G"
          value={form.musicalKey}
          onChange={field("musicalKey")}
        />
        <Input
          label="Tempo (BPM)"
          type="number"
          inputMode="numeric"
          placeholder="120"
          value={form.tempo}
          onChange={field("tempo")}
        />
      </div>
      <div className="flex flex-col gap-1">
        <TextArea
          label="Letra"
          rows={16}
          className="font-mono"
          placeholder={LYRICS_PLACEHOLDER}
          aria-describedby="lyrics-hint"
          value={form.lyrics}
          onChange={field("lyrics")}
        />
        <p id="lyrics-hint" className="text-sm text-stone-500">
          Separa los slides con una linea en blanco (doble enter)
        </p>
      </div>
      <LyricSlidePreview blocks={splitLyricBlocks(form.lyrics)} />
      <div className="flex justify-end">
        <Button type="submit" loading={save.isPending}>
          {songId === undefined ? "Crear canto" : "Guardar cambios"}
        </Button>
      </div>
    </form>
  );
}

/** Creates a song (no `songId`) or edits one, with its slides previewed as the lyrics are typed. */
export function SongEditorPage({ orgId, songId }: { orgId: string; songId?: string }) {
  const api = useApiClient();
  const song = useQuery({ ...songQuery(api, orgId, songId ?? ""), enabled: songId !== undefined });
  const editing = songId !== undefined;
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-6">
      {editing ? (
        <Link
          to="/organizations/$orgId/worship/songs/$songId"
          params={{ orgId, songId }}
          className="text-sm text-amber-800 hover:underline"
        >
          Volver
        </Link>
      ) : (
        <Link
          to="/organizations/$orgId/worship"
          params={{ orgId }}
          className="text-sm text-amber-800 hover:underline"
        >
          Volver
        </Link>
      )}
      <h1 className="text-2xl font-semibold text-stone-900">{editing ? "Editar canto" : "Crear canto"}</h1>
      {editing && song.isPending ? (
        <p role="status" className="text-stone-500">
          Cargando...
        </p>
      ) : (
        <EditorForm orgId={orgId} songId={songId} loaded={song.data} loadFailed={song.isError} />
      )}
    </div>
  );
}
