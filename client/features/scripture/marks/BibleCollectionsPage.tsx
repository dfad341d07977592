import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { type FormEvent, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Button, Icon, Input, QueryError, StatusLine, TextArea } from "../../../ui";
import { BibleTrail } from "../BibleTrail";
import { collectionsQuery, useCreateCollection, useDeleteCollection } from "./api";
import { collectionFields } from "./chapter-marks";
import type { Collection } from "./types";

const CREATED = new Intl.DateTimeFormat("es-MX", { dateStyle: "short" });

/** The question asked before a collection is deleted. */
export function deleteQuestion(name: string): string {
  return `Eliminar la colección "${name}"? Esta acción no se puede deshacer.`;
}

function CreateCollectionForm({ onCreated }: { onCreated: () => void }) {
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const create = useCreateCollection();
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "" || create.isPending) return;
    create.mutate(collectionFields(name, description), {
      onSuccess: () => {
        setName("");
        setDescription("");
        onCreated();
      },
    });
  };
  return (
    <form onSubmit={onSubmit} className="flex flex-col gap-3 rounded-xl border border-stone-200 bg-white p-4">
      <Input
        label="Nombre"
        value={name}
        maxLength={200}
        placeholder="Ej: Promesas de Dios"
        onChange={(event) => setName(event.target.value)}
      />
      <TextArea
        label="Descripción (opcional)"
        value={description}
        maxLength={2000}
        rows={2}
        placeholder="Describe tu colección..."
        onChange={(event) => setDescription(event.target.value)}
      />
      <div>
        <Button type="submit" disabled={name.trim() === "" || create.isPending}>
          {create.isPending ? "Creando..." : "Crear colección"}
        </Button>
      </div>
    </form>
  );
}

function CollectionCard({ collection }: { collection: Collection }) {
  const remove = useDeleteCollection();
  const onDelete = () => {
    if (window.confirm(deleteQuestion(collection.name))) remove.mutate(collection.id);
  };
  return (
    <li className="group relative rounded-xl border border-stone-200 bg-white p-4 hover:border-amber-300">
      <Link
        to="/bible/collections/$collectionId"
        params={{ collectionId: collection.id }}
        className="flex flex-col gap-1 pr-8"
      >
        <span className="font-semibold text-stone-900">{collection.name}</span>
        {collection.description && (
          <span className="line-clamp-2 text-sm text-stone-600">{collection.description}</span>
        )}
        <span className="text-xs text-stone-600">{`Creada el ${CREATED.format(new Date(collection.createdAt))}`}</span>
      </Link>
      <button
        type="button"
        aria-label={`Eliminar ${collection.name}`}
        title={`Eliminar ${collection.name}`}
        onClick={onDelete}
        className="absolute top-3 right-3 rounded p-1 text-stone-600 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:bg-red-50 hover:text-red-700 focus:opacity-100"
      >
        <Icon name="trash" size={16} />
      </button>
    </li>
  );
}

/** The signed-in reader's verse collections: a creation form and one card per collection. */
export function BibleCollectionsPage() {
  const api = useApiClient();
  const collections = useQuery(collectionsQuery(api));
  const [creating, setCreating] = useState(false);

  return (
    <div className="flex flex-col gap-4">
      <BibleTrail current="Mis colecciones" />
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold text-stone-900">Mis colecciones</h1>
        <Button variant={creating ? "secondary" : "primary"} onClick={() => setCreating((open) => !open)}>
          {creating ? "Cancelar" : "Nueva colección"}
        </Button>
      </div>
      {creating && <CreateCollectionForm onCreated={() => setCreating(false)} />}
      {collections.isPending ? (
        <StatusLine spinner="large" label="Cargando" className="py-12" />
      ) : collections.isError ? (
        <QueryError
          message="No se pudieron cargar las colecciones."
          onRetry={() => void collections.refetch()}
        />
      ) : collections.data.length === 0 ? (
        !creating && (
          <div className="flex flex-col items-center gap-1 py-12 text-center">
            <p className="font-medium text-stone-800">Aún no tienes colecciones</p>
            <p className="text-sm text-stone-600">
              Crea colecciones para guardar versículos agrupados por temas
            </p>
          </div>
        )
      ) : (
        <ul className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
          {collections.data.map((collection) => (
            <CollectionCard key={collection.id} collection={collection} />
          ))}
        </ul>
      )}
    </div>
  );
}
