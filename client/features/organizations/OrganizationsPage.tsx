import { useState } from "react";
import { failureText } from "../../lib/api/errors";
import {
  Alert,
  Badge,
  Button,
  Card,
  CardBody,
  CardHeader,
  Icon,
  Input,
  StatusLine,
  TextArea,
} from "../../ui";
import { useCreateOrganization } from "./api";
import { useOrganization } from "./OrganizationContext";
import { slugFromName } from "./slug";
import type { Organization } from "./types";

function CreateOrganizationForm({ onCreated }: { onCreated: () => void }) {
  const [name, setName] = useState("");
  const [slug, setSlug] = useState("");
  const [description, setDescription] = useState("");
  const create = useCreateOrganization();

  return (
    <Card>
      <CardHeader>
        <h2 className="text-lg font-semibold">Nueva organizacion</h2>
      </CardHeader>
      <CardBody>
        <form
          className="flex flex-col gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            const trimmed = description.trim();
            create.mutate(
              { name: name.trim(), slug: slug.trim(), ...(trimmed === "" ? {} : { description: trimmed }) },
              { onSuccess: onCreated },
            );
          }}
        >
          {create.isError && (
            <Alert variant="error">{failureText(create.error, "Error al crear la organizacion")}</Alert>
          )}
          <Input
            label="Nombre"
            placeholder="Mi iglesia"
            required
            value={name}
            onChange={(event) => {
              // The slug follows every change of the name, even after it was edited by hand.
              setName(event.target.value);
              setSlug(slugFromName(event.target.value));
            }}
          />
          <Input
            label="Slug (URL)"
            placeholder="mi-iglesia"
            helperText="Identificador unico para la URL"
            required
            value={slug}
            onChange={(event) => setSlug(event.target.value)}
          />
          <TextArea
            label="Descripcion (opcional)"
            rows={3}
            placeholder="Breve descripcion de la organizacion"
            value={description}
            onChange={(event) => setDescription(event.target.value)}
          />
          <div>
            <Button type="submit" loading={create.isPending}>
              Crear
            </Button>
          </div>
        </form>
      </CardBody>
    </Card>
  );
}

function OrganizationCard({ org }: { org: Organization }) {
  return (
    <Card>
      <CardBody className="flex items-start gap-4">
        {org.logoUrl ? (
          <img src={org.logoUrl} alt="" className="h-12 w-12 shrink-0 rounded-lg object-cover" />
        ) : (
          <span
            aria-hidden="true"
            className="flex h-12 w-12 shrink-0 items-center justify-center rounded-lg bg-amber-100 text-lg font-semibold text-amber-800"
          >
            {org.name.charAt(0).toUpperCase()}
          </span>
        )}
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <h2 className="truncate font-semibold text-stone-900">{org.name}</h2>
          {org.description && <p className="line-clamp-2 text-sm text-stone-600">{org.description}</p>}
          <div>
            <Badge tone="grey">{org.role}</Badge>
          </div>
        </div>
      </CardBody>
    </Card>
  );
}

/** The user's organizations, with the form that creates a new one. */
export function OrganizationsPage() {
  const { organizations, isLoading } = useOrganization();
  const [creating, setCreating] = useState(false);

  return (
    <div className="mx-auto flex max-w-5xl flex-col gap-6">
      <div className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-stone-900">Organizaciones</h1>
        <Button size="sm" variant={creating ? "secondary" : "primary"} onClick={() => setCreating(!creating)}>
          {creating ? "Cancelar" : "Crear organizacion"}
        </Button>
      </div>

      {/* Unmounting the form on close clears what was typed and any earlier failure. */}
      {creating && <CreateOrganizationForm onCreated={() => setCreating(false)} />}

      {organizations.length === 0 && isLoading ? (
        <StatusLine>Cargando...</StatusLine>
      ) : organizations.length === 0 ? (
        !creating && (
          <div className="flex flex-col items-center gap-2 py-16 text-center text-stone-500">
            <Icon name="building" size={48} className="text-stone-300" />
            <p className="font-medium text-stone-700">No perteneces a ninguna organizacion</p>
            <p className="text-sm">Crea una organizacion para comenzar</p>
          </div>
        )
      ) : (
        <ul className="grid gap-4 sm:grid-cols-2">
          {organizations.map((org) => (
            <li key={org.id}>
              <OrganizationCard org={org} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
