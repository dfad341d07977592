import { useState } from "react";
import { failureText } from "../../lib/api/errors";
import { FEATURE_DEFAULTS, FEATURE_SETTINGS, type FeatureMap } from "../../lib/contract/features";
import { Alert, Button, TitledCard } from "../../ui";
import { useSaveFeatures } from "./api";
import { SectionSwitch } from "./SectionSwitch";
import type { Organization } from "./types";

/**
 * The sections switched on for the organization. What is sent is the map as loaded (or the
 * defaults when the organization has none) with the switches applied, so keys not offered here
 * (`pastoral`) go back exactly as they came.
 */
export function SectionsCard({ orgId, org }: { orgId: string; org: Organization }) {
  const [sections, setSections] = useState<FeatureMap>(() => ({
    ...(org.enabledFeatures ?? FEATURE_DEFAULTS),
  }));
  const save = useSaveFeatures(orgId);

  return (
    <TitledCard title="Secciones habilitadas" bodyClassName="flex flex-col gap-4">
      <p className="text-sm text-stone-600">
        Activa o desactiva las secciones disponibles para los miembros de esta organizacion.
      </p>
      {save.isSuccess && <Alert variant="success">Secciones actualizadas exitosamente</Alert>}
      {save.isError && (
        <Alert variant="error">{failureText(save.error, "Error al actualizar las secciones")}</Alert>
      )}
      <div className="divide-y divide-stone-200">
        {FEATURE_SETTINGS.map(({ key, label, description }) => (
          <SectionSwitch
            key={key}
            label={label}
            description={description}
            // A key missing from the map counts as on, as everywhere else.
            checked={sections[key] ?? true}
            onChange={(on) => setSections((current) => ({ ...current, [key]: on }))}
          />
        ))}
      </div>
      <div>
        <Button loading={save.isPending} onClick={() => save.mutate(sections)}>
          Guardar secciones
        </Button>
      </div>
    </TitledCard>
  );
}
