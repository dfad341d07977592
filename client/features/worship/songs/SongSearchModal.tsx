import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { useSettledValue } from "../../../lib/time/use-settled-value";
import { Button, Icon, Input, Modal } from "../../../ui";
import { songsQuery } from "./api";
import type { SongSummary } from "./types";

export interface SongSearchModalProps {
  open: boolean;
  orgId: string;
  onClose: () => void;
  /** The chosen song; the caller closes the dialog. */
  onSelect: (song: SongSummary) => void;
}

const SEARCH_WAIT_MS = 300;

function Results({
  orgId,
  text,
  onSelect,
}: {
  orgId: string;
  text: string;
  onSelect: (song: SongSummary) => void;
}) {
  const api = useApiClient();
  const settled = useSettledValue(text.trim(), SEARCH_WAIT_MS);
  const songs = useQuery({ ...songsQuery(api, orgId, { q: settled }), enabled: settled !== undefined });
  if (settled === undefined || songs.isFetching) return <p role="status">Buscando...</p>;
  if (songs.isError || !songs.data || songs.data.length === 0) return <p>No se encontraron cantos</p>;
  return (
    <ul className="flex max-h-80 flex-col overflow-y-auto">
      {songs.data.map((song) => (
        <li key={song.id}>
          <button
            type="button"
            onClick={() => onSelect(song)}
            className="flex w-full items-center gap-3 rounded-lg px-3 py-2 text-left hover:bg-stone-100"
          >
            <Icon name="music" size={18} />
            <span className="flex flex-col">
              <span className="font-medium text-stone-900">{song.title}</span>
              {song.author && <span className="text-sm text-stone-600">{song.author}</span>}
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}

/**
 * Finds a song of the repertoire by its title or author, asking the server once the typing has
 * paused. What was typed is kept from one opening to the next.
 */
export function SongSearchModal({ open, orgId, onClose, onSelect }: SongSearchModalProps) {
  const [text, setText] = useState("");
  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Buscar canto"
      footer={
        <Button variant="secondary" onClick={onClose}>
          Cancelar
        </Button>
      }
    >
      <div className="flex flex-col gap-3">
        <Input
          aria-label="Buscar por titulo..."
          placeholder="Buscar por titulo..."
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <Results orgId={orgId} text={text} onSelect={onSelect} />
      </div>
    </Modal>
  );
}
