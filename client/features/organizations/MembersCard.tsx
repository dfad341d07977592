import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { failureText } from "../../lib/api/errors";
import { DEFAULT_MEMBER_ROLE, MEMBER_ROLE_OPTIONS } from "../../lib/contract/roles";
import { Alert, Badge, Button, Input, Select, StatusLine, TitledCard } from "../../ui";
import { membersQuery, useAddMember, useRemoveMember } from "./api";
import type { Member } from "./types";

function AddMemberForm({ orgId }: { orgId: string }) {
  const [userId, setUserId] = useState("");
  const [role, setRole] = useState<string>(DEFAULT_MEMBER_ROLE);
  const add = useAddMember(orgId);

  return (
    <form
      aria-label="Agregar miembro"
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        add.mutate(
          { userId: userId.trim(), role },
          {
            onSuccess: () => {
              setUserId("");
              setRole(DEFAULT_MEMBER_ROLE);
            },
          },
        );
      }}
    >
      <h3 className="font-medium text-stone-900">Agregar miembro</h3>
      {add.isError && <Alert variant="error">{failureText(add.error, "Error al agregar miembro")}</Alert>}
      <div className="grid gap-4 sm:grid-cols-[1fr_12rem]">
        <Input
          label="ID del usuario"
          placeholder="UUID del usuario"
          required
          value={userId}
          onChange={(event) => setUserId(event.target.value)}
        />
        <Select
          label="Rol"
          options={MEMBER_ROLE_OPTIONS}
          value={role}
          onChange={(event) => setRole(event.target.value)}
        />
      </div>
      <div>
        <Button type="submit" loading={add.isPending}>
          Agregar
        </Button>
      </div>
    </form>
  );
}

function MemberList({ orgId }: { orgId: string }) {
  const api = useApiClient();
  const members = useQuery(membersQuery(api, orgId));
  // A failed removal is left unreported: the list simply stays as it was.
  const remove = useRemoveMember(orgId);

  if (members.isPending) return <StatusLine className="text-sm">Cargando miembros...</StatusLine>;
  // A list that could not be loaded reads as empty.
  const list: Member[] = members.data ?? [];
  if (list.length === 0) return <p className="text-sm text-stone-500">No hay miembros</p>;
  return (
    <ul aria-label="Miembros" className="divide-y divide-stone-200">
      {list.map((member) => {
        const fullName = `${member.firstName} ${member.lastName}`;
        return (
          <li key={member.id} aria-label={fullName} className="flex items-center justify-between gap-4 py-3">
            <div className="flex min-w-0 flex-col">
              <span className="truncate font-medium text-stone-900">{fullName}</span>
              <span className="truncate text-sm text-stone-500">{member.email}</span>
            </div>
            <div className="flex shrink-0 items-center gap-3">
              <Badge tone="grey">{member.role}</Badge>
              <Button
                size="sm"
                variant="ghost"
                loading={remove.isPending && remove.variables === member.id}
                onClick={() => remove.mutate(member.id)}
              >
                Remover
              </Button>
            </div>
          </li>
        );
      })}
    </ul>
  );
}

/** The organization's members: adding by user id with a role, and removing at once. */
export function MembersCard({ orgId }: { orgId: string }) {
  return (
    <TitledCard title="Miembros" bodyClassName="flex flex-col gap-6">
      <AddMemberForm orgId={orgId} />
      <MemberList orgId={orgId} />
    </TitledCard>
  );
}
