import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Avatar, Spinner } from "../../../ui";
import type { Member } from "../../organizations";
import { conversationQuery } from "./api";
import { displayName } from "./display";
import { SidePanel } from "./SidePanel";

const ROLES = [
  { value: "member", label: "Miembro" },
  { value: "moderator", label: "Moderador" },
  { value: "admin", label: "Admin" },
] as const;

const capitalized = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export interface GroupSettingsPanelProps {
  orgId: string;
  conversationId: string;
  userId: string;
  members: readonly Member[];
  onRename: (title: string) => Promise<unknown>;
  onAdd: (userId: string) => Promise<unknown>;
  onRole: (userId: string, role: string) => void;
  onKick: (userId: string) => void;
  onClose: () => void;
}

export function GroupSettingsPanel(props: GroupSettingsPanelProps) {
  const { orgId, conversationId, userId, members, onClose } = props;
  const api = useApiClient();
  const detail = useQuery(conversationQuery(api, orgId, conversationId));
  const [editing, setEditing] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);

  if (detail.isPending || !detail.data)
    return (
      <SidePanel title="Configuración del grupo" onClose={onClose}>
        <Spinner />
      </SidePanel>
    );
  const conversation = detail.data;
  const own = conversation.participants.find((p) => p.user.id === userId);
  const manages = own?.role === "admin" || own?.role === "moderator";
  const inside = new Set(conversation.participants.map((p) => p.user.id));
  const available = members.filter((m) => !inside.has(m.id) && m.id !== userId);

  return (
    <SidePanel title="Configuración del grupo" onClose={onClose}>
      <h3 className="text-xs font-semibold tracking-wide text-stone-600 uppercase">Nombre del grupo</h3>
      {editing === null ? (
        <div className="mb-4 flex items-center justify-between gap-2">
          <p className="text-stone-900">{conversation.title ?? "Sin nombre"}</p>
          {manages && (
            <button
              type="button"
              className="text-sm text-amber-800"
              onClick={() => setEditing(conversation.title ?? "")}
            >
              Editar
            </button>
          )}
        </div>
      ) : (
        <form
          className="mb-4 flex gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            void props.onRename(editing).then(
              () => setEditing(null),
              () => undefined,
            );
          }}
        >
          <input
            aria-label="Nombre del grupo"
            value={editing}
            onChange={(event) => setEditing(event.target.value)}
            className="min-w-0 flex-1 rounded-md border border-stone-300 px-2 py-1 text-sm"
          />
          <button type="submit" className="rounded-md bg-amber-800 px-3 py-1 text-sm text-white">
            Guardar
          </button>
        </form>
      )}
      <div className="mb-2 flex items-center justify-between">
        <h3 className="text-xs font-semibold tracking-wide text-stone-600 uppercase">
          Participantes ({conversation.participants.length})
        </h3>
        {manages && (
          <button type="button" className="text-sm text-amber-800" onClick={() => setAdding((a) => !a)}>
            {adding ? "Cancelar" : "Agregar"}
          </button>
        )}
      </div>
      {adding && (
        <ul aria-label="Miembros disponibles" className="mb-3 rounded-md border border-stone-200">
          {available.length === 0 ? (
            <li className="p-2 text-sm text-stone-600">No hay miembros disponibles</li>
          ) : (
            available.map((member) => (
              <li key={member.id}>
                <button
                  type="button"
                  className="flex w-full items-center gap-2 p-2 text-left text-sm hover:bg-stone-100"
                  onClick={() =>
                    void props.onAdd(member.id).then(
                      () => setAdding(false),
                      () => undefined,
                    )
                  }
                >
                  <Avatar firstName={member.firstName} lastName={member.lastName} size="sm" />
                  {displayName(member)}
                </button>
              </li>
            ))
          )}
        </ul>
      )}
      <ul className="flex flex-col gap-2">
        {conversation.participants.map((participant) => {
          const self = participant.user.id === userId;
          return (
            <li key={participant.id} className="group flex items-center gap-2 text-sm">
              <Avatar firstName={participant.user.firstName} lastName={participant.user.lastName} size="sm" />
              <div className="min-w-0 flex-1">
                <p className="truncate text-stone-900">
                  {displayName(participant.user)}
                  {self && " (tú)"}
                </p>
                <p className="text-xs text-stone-600">{capitalized(participant.role)}</p>
              </div>
              {manages && !self && (
                <div className="flex items-center gap-1 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
                  <select
                    aria-label={`Rol de ${displayName(participant.user)}`}
                    value={participant.role}
                    onChange={(event) => props.onRole(participant.user.id, event.target.value)}
                    className="rounded border border-stone-300 text-xs"
                  >
                    {ROLES.map((role) => (
                      <option key={role.value} value={role.value}>
                        {role.label}
                      </option>
                    ))}
                  </select>
                  <button
                    type="button"
                    className="text-xs text-red-700"
                    onClick={() => props.onKick(participant.user.id)}
                  >
                    Expulsar
                  </button>
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </SidePanel>
  );
}
