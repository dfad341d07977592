import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { categoryCaption } from "../../../lib/songs/vocabulary";
import { Alert, Badge, Button, buttonClassName } from "../../../ui";
import { hasRoleAtLeast, useOrganization } from "../../organizations";
import { songQuery, useDeleteSong } from "./api";
import { SectionList } from "./SectionList";
import type { Song } from "./types";
import { projectionWorkspacePath } from "./unrouted-paths";

function BackLink({ orgId }: { orgId: string }) {
  return (
    <Link
      to="/organizations/$orgId/worship"
      params={{ orgId }}
      className="text-sm text-amber-800 hover:underline"
    >
      Volver a canciones
    </Link>
  );
}

function SongChips({ song }: { song: Song }) {
  return (
    <div className="flex flex-wrap gap-2">
      {song.category && <Badge tone="amber">{categoryCaption(song.category)}</Badge>}
      {song.musicalKey && <Badge tone="grey">{`Tonalidad: ${song.musicalKey}`}</Badge>}
      {song.tempo ? <Badge tone="grey">{`${song.tempo} BPM`}</Badge> : null}
    </div>
  );
}

function SongView({ orgId, song }: { orgId: string; song: Song }) {
  const { currentOrg } = useOrganization();
  const navigate = useNavigate();
  const remove = useDeleteSong(orgId);
  const onDelete = () => {
    if (!window.confirm("Esta seguro de eliminar este canto?")) return;
    // A failure only ends the busy state: the song stays on screen.
    remove.mutate(song.id, {
      onSuccess: () => navigate({ to: "/organizations/$orgId/worship", params: { orgId } }),
    });
  };
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6">
      <BackLink orgId={orgId} />
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex flex-col gap-2">
          <h1 className="text-2xl font-semibold text-stone-900">{song.title}</h1>
          {song.author && <p className="text-stone-600">{song.author}</p>}
          <SongChips song={song} />
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <Link to={projectionWorkspacePath(orgId)} className={buttonClassName("primary")}>
            Proyectar
          </Link>
          {hasRoleAtLeast(currentOrg?.role, "contributor") && (
            <Link
              to="/organizations/$orgId/worship/songs/$songId/edit"
              params={{ orgId, songId: song.id }}
              className={buttonClassName("secondary")}
            >
              Editar
            </Link>
          )}
          {hasRoleAtLeast(currentOrg?.role, "manager") && (
            <Button variant="danger" loading={remove.isPending} onClick={onDelete}>
              Eliminar
            </Button>
          )}
        </div>
      </div>
      {song.notes && (
        <section aria-labelledby="song-notes" className="flex flex-col gap-1">
          <h2 id="song-notes" className="text-sm font-semibold text-stone-700">
            Notas
          </h2>
          <p className="whitespace-pre-line text-stone-700">{song.notes}</p>
        </section>
      )}
      <section aria-labelledby="song-lyrics" className="flex flex-col gap-3">
        <h2 id="song-lyrics" className="text-lg font-semibold text-stone-900">
          Letra
        </h2>
        {song.lyrics ? (
          <p className="whitespace-pre-line text-stone-800">{song.lyrics}</p>
        ) : (
          <SectionList sections={song.sections} />
        )}
      </section>
    </div>
  );
}

/** A song of the repertoire: its facts, notes and lyrics, with the actions the member's role allows. */
export function SongDetailPage({ orgId, songId }: { orgId: string; songId: string }) {
  const api = useApiClient();
  const song = useQuery(songQuery(api, orgId, songId));
  if (song.isPending)
    return (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando canto...
      </p>
    );
  if (song.isError)
    return (
      <div className="mx-auto flex max-w-xl flex-col items-center gap-4 py-12">
        <Alert variant="error">Canto no encontrado</Alert>
        <BackLink orgId={orgId} />
      </div>
    );
  return <SongView orgId={orgId} song={song.data} />;
}
