import { StatusLine } from "../../ui";
import { GeneralInfoCard } from "./GeneralInfoCard";
import { MembersCard } from "./MembersCard";
import { useOrganization } from "./OrganizationContext";
import { SectionsCard } from "./SectionsCard";

/**
 * Settings of the organization in the path: general information, members and, for its admins,
 * the enabled sections. The forms start from the context's record of that organization (the
 * current one, or the listed one with that id).
 */
export function OrganizationSettingsPage({ orgId }: { orgId: string }) {
  const { currentOrg, organizations, isLoading } = useOrganization();
  const org =
    currentOrg?.id === orgId ? currentOrg : (organizations.find((item) => item.id === orgId) ?? null);

  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6">
      <h1 className="text-2xl font-semibold text-stone-900">Configuracion de organizacion</h1>
      {org === null && isLoading ? (
        <StatusLine>Cargando...</StatusLine>
      ) : (
        <>
          {/* Keyed by the record's id: the form starts again once the record arrives. */}
          <GeneralInfoCard key={org?.id ?? "none"} orgId={orgId} org={org} />
          <MembersCard orgId={orgId} />
          {org?.role === "admin" && <SectionsCard key={org.id} orgId={orgId} org={org} />}
        </>
      )}
    </div>
  );
}
