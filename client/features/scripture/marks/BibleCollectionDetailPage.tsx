import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { type FormEvent, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Alert, Button, Icon, Input, StatusLine, TextArea } from "../../../ui";
import { BibleTrail } from "../BibleTrail";
import { AMBER_TEXT } from "../tones";
import { collectionQuery, useEditCollection, useRemoveCollectionVerse } from "./api";
import { collectionFields } from "./chapter-marks";
import type { CollectionDetail, CollectionVerse } from "./types";

interface EditFormProps {
  collectionId: string;
  collection: CollectionDetail;
  onDone: () => void;
}

function EditCollectionForm({ collectionId, collection, onDone }: EditFormProps) {
  const [name, setName] = useState(collection.name);
  const [description, setDescription] = useState(collection.description ?? "");
  const edit = useEditCollection(collectionId);
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "" || edit.isPending) return;
    edit.mutate(collectionFields(name, description), { onSuccess: onDone });
  };
  return (
    <form onSubmit={onSubmit} className="flex flex-col gap-3 rounded-xl border border-stone-200 bg-white p-4">
      <Input label="Nombre" value={name} maxLength={200} onChange={(event) => setName(event.target.value)} />
      <TextArea
        label="Descripción"
        value={description}
        maxLength={2000}
        rows={2}
        placeholder="Descripción (opcional)"
        onChange={(event) => setDescription(event.target.value)}
      />
      <div className="flex gap-2">
        <Button type="submit" disabled={name.trim() === "" || edit.isPending}>
          Guardar
        </Button>
        <Button type="button" variant="secondary" onClick={onDone}>
          Cancelar
        </Button>
      </div>
    </form>
  );
}

function VerseCard({ collectionId, entry }: { collectionId: string; entry: CollectionVerse }) {
  const remove = useRemoveCollectionVerse(collectionId);
  return (
    <li className="group relative flex flex-col gap-2 rounded-xl border border-stone-200 bg-white p-4">
      <Link
        to="/bible/$bookId/$chapter"
        params={{ bookId: entry.bookId, chapter: String(entry.chapter) }}
        search={{ verse: entry.verse }}
        className={`w-fit text-sm font-semibold hover:underline ${AMBER_TEXT}`}
      >
        {`${entry.bookId} ${entry.chapter}:${entry.verse}`}
      </Link>
      {entry.text && <p className="font-serif text-stone-900">{entry.text}</p>}
      {entry.note && <p className="rounded-lg bg-stone-100 px-3 py-2 text-sm text-stone-700">{entry.note}</p>}
      <button
        type="button"
        aria-label="Quitar versículo"
        title="Quitar versículo"
        onClick={() => remove.mutate(entry.id)}
        className="absolute top-3 right-3 rounded p-1 text-stone-600 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:bg-red-50 hover:text-red-700 focus:opacity-100"
      >
        <Icon name="trash" size={16} />
      </button>
    </li>
  );
}

/** One collection: its name and description, to edit, and its verses in the order added. */
export function BibleCollectionDetailPage({ collectionId }: { collectionId: string }) {
  const api = useApiClient();
  const collection = useQuery(collectionQuery(api, collectionId));
  const [editing, setEditing] = useState(false);

  return (
    <div className="flex flex-col gap-4">
      <BibleTrail current={collection.data?.name ?? "..."} throughCollections />
      {collection.isPending ? (
        <StatusLine spinner="large" label="Cargando" className="py-12" />
      ) : collection.isError ? (
        <Alert variant="error">Error al cargar la colección</Alert>
      ) : (
        <>
          {editing ? (
            <EditCollectionForm
              collectionId={collectionId}
              collection={collection.data}
              onDone={() => setEditing(false)}
            />
          ) : (
            <div className="flex flex-wrap items-start justify-between gap-3">
              <div className="flex flex-col gap-1">
                <h1 className="text-2xl font-semibold text-stone-900">{collection.data.name}</h1>
                {collection.data.description && (
                  <p className="text-stone-700">{collection.data.description}</p>
                )}
              </div>
              <Button variant="secondary" onClick={() => setEditing(true)}>
                Editar
              </Button>
            </div>
          )}
          {collection.data.verses.length === 0 ? (
            <div className="flex flex-col items-center gap-1 py-12 text-center">
              <p className="font-medium text-stone-800">Esta colección aún no tiene versículos</p>
              <p className="text-sm text-stone-600">Agrega versículos desde el lector de la Biblia</p>
            </div>
          ) : (
            <ul className="flex flex-col gap-3">
              {collection.data.verses.map((entry) => (
                <VerseCard key={entry.id} collectionId={collectionId} entry={entry} />
              ))}
            </ul>
          )}
        </>
      )}
    </div>
  );
}
