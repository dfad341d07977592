import { useState } from "react";
import { failureText } from "../../lib/api/errors";
import { Alert, Button, Input, TextArea, TitledCard } from "../../ui";
import { useUpdateOrganization } from "./api";
import type { Organization } from "./types";

/** Name and description of the organization; starts from `org` as the context holds it. */
export function GeneralInfoCard({ orgId, org }: { orgId: string; org: Organization | null }) {
  const [name, setName] = useState(org?.name ?? "");
  const [description, setDescription] = useState(org?.description ?? "");
  const update = useUpdateOrganization(orgId);

  return (
    <TitledCard title="Informacion general">
      <form
        className="flex flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          const trimmed = description.trim();
          update.mutate({ name: name.trim(), description: trimmed === "" ? null : trimmed });
        }}
      >
        {update.isSuccess && <Alert variant="success">Organizacion actualizada exitosamente</Alert>}
        {update.isError && (
          <Alert variant="error">{failureText(update.error, "Error al actualizar la organizacion")}</Alert>
        )}
        <Input label="Nombre" required value={name} onChange={(event) => setName(event.target.value)} />
        <TextArea
          label="Descripcion"
          rows={3}
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
        <div>
          <Button type="submit" loading={update.isPending}>
            Guardar cambios
          </Button>
        </div>
      </form>
    </TitledCard>
  );
}
