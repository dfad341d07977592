import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useMemo, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { categoryCaption, SONG_CATEGORIES } from "../../../lib/songs/vocabulary";
import { useSettledValue } from "../../../lib/time/use-settled-value";
import { Badge, buttonClassName, Card, Icon, Input, Select } from "../../../ui";
import { hasRoleAtLeast, useOrganization } from "../../organizations";
import { songsQuery } from "./api";
import { SongDeleteDialog } from "./SongDeleteDialog";
import type { SongFilter, SongSummary } from "./types";

const FILTER_OPTIONS = [
  { value: "", label: "Todas" },
  ...SONG_CATEGORIES.map(({ value, caption }) => ({ value, label: caption })),
];

const SEARCH_WAIT_MS = 300;

interface RowActions {
  canEdit: boolean;
  canDelete: boolean;
  onDelete: (song: SongSummary) => void;
}

function SongRow({ orgId, song, actions }: { orgId: string; song: SongSummary; actions: RowActions }) {
  return (
    <li className="flex items-center gap-3 px-4 py-3">
      <Link
        to="/organizations/$orgId/worship/songs/$songId"
        params={{ orgId, songId: song.id }}
        className="flex min-w-0 flex-1 flex-col hover:underline"
      >
        <span className="font-medium text-stone-900">{song.title}</span>
        {song.author && <span className="text-sm text-stone-600">{song.author}</span>}
      </Link>
      {song.category && <Badge tone="amber">{categoryCaption(song.category)}</Badge>}
      {actions.canEdit && (
        <Link
          to="/organizations/$orgId/worship/songs/$songId/edit"
          params={{ orgId, songId: song.id }}
          aria-label="Editar canto"
          title="Editar"
          className={buttonClassName("ghost", "sm")}
        >
          <Icon name="page" size={16} />
        </Link>
      )}
      {actions.canDelete && (
        <button
          type="button"
          aria-label="Eliminar canto"
          title="Eliminar"
          onClick={() => actions.onDelete(song)}
          className={buttonClassName("ghost", "sm")}
        >
          <Icon name="trash" size={16} />
        </button>
      )}
    </li>
  );
}

function SongList({ orgId, filter, actions }: { orgId: string; filter?: SongFilter; actions: RowActions }) {
  const api = useApiClient();
  const songs = useQuery({ ...songsQuery(api, orgId, filter ?? {}), enabled: filter !== undefined });
  if (filter === undefined || songs.isFetching)
    return (
      <p role="status" className="py-6 text-center text-stone-500">
        Buscando...
      </p>
    );
  if (songs.isError || !songs.data || songs.data.length === 0)
    return <p className="py-6 text-center text-stone-600">No se encontraron cantos</p>;
  return (
    <ul aria-label="Repertorio" className="divide-y divide-stone-200">
      {songs.data.map((song) => (
        <SongRow key={song.id} orgId={orgId} song={song} actions={actions} />
      ))}
    </ul>
  );
}

/** The organization's repertoire: searched by title or author and by category, once typing pauses. */
export function SongsPage({ orgId }: { orgId: string }) {
  const { currentOrg } = useOrganization();
  const [text, setText] = useState("");
  const [category, setCategory] = useState("");
  const [deleting, setDeleting] = useState<SongSummary | null>(null);
  // The text and the category wait out one delay together.
  const typed = useMemo(() => ({ q: text.trim(), category }), [text, category]);
  const filter = useSettledValue(typed, SEARCH_WAIT_MS);
  const actions: RowActions = {
    canEdit: hasRoleAtLeast(currentOrg?.role, "contributor"),
    canDelete: hasRoleAtLeast(currentOrg?.role, "manager"),
    onDelete: setDeleting,
  };
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-6">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-stone-900">Cantos</h1>
        {actions.canEdit && (
          <Link to="/organizations/$orgId/worship/songs/new" params={{ orgId }} className={buttonClassName()}>
            Crear
          </Link>
        )}
      </div>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-[1fr_14rem]">
        <Input
          aria-label="Buscar cantos..."
          placeholder="Buscar cantos..."
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <Select
          label="Categoria"
          options={FILTER_OPTIONS}
          value={category}
          onChange={(event) => setCategory(event.target.value)}
        />
      </div>
      <Card>
        <SongList orgId={orgId} filter={filter} actions={actions} />
      </Card>
      {deleting && (
        <SongDeleteDialog
          open
          orgId={orgId}
          songId={deleting.id}
          title={deleting.title}
          onClose={() => setDeleting(null)}
          onDeleted={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
