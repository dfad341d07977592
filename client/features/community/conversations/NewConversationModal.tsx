import { useState } from "react";
import { Button, Icon, initials, Modal } from "../../../ui";
import type { Member } from "../../organizations";
import { displayName } from "./display";
import { matchingMembers } from "./member-search";

type Tab = "direct" | "group";

export type NewConversationRequest =
  { type: "direct"; participantIds: string[] } | { type: "group"; title: string; participantIds: string[] };

export interface NewConversationModalProps {
  open: boolean;
  members: readonly Member[];
  userId: string;
  /** Resolves once created; the dialog closes then. */
  onCreate: (request: NewConversationRequest) => Promise<unknown>;
  onClose: () => void;
}

export function NewConversationModal({
  open,
  members,
  userId,
  onCreate,
  onClose,
}: NewConversationModalProps) {
  const [tab, setTab] = useState<Tab>("direct");
  const [search, setSearch] = useState("");
  const [selected, setSelected] = useState<string[]>([]);
  const [name, setName] = useState("");

  const clear = () => {
    setSearch("");
    setSelected([]);
    setName("");
  };
  const cancel = () => {
    clear();
    setTab("direct");
    onClose();
  };
  const choose = (id: string) => {
    if (tab === "direct") setSelected([id]);
    else setSelected((list) => (list.includes(id) ? list.filter((x) => x !== id) : [...list, id]));
  };
  const canCreate = selected.length > 0 && (tab === "direct" || name.trim() !== "");
  const create = () => {
    if (!canCreate) return;
    const request: NewConversationRequest =
      tab === "direct"
        ? { type: "direct", participantIds: selected.slice(0, 1) }
        : { type: "group", title: name.trim(), participantIds: selected };
    clear();
    void onCreate(request).then(onClose, () => undefined);
  };
  const shown = matchingMembers(members, search, userId);

  return (
    <Modal
      open={open}
      onClose={cancel}
      title="Nueva conversacion"
      footer={
        <>
          <Button variant="secondary" onClick={cancel}>
            Cancelar
          </Button>
          <Button onClick={create} disabled={!canCreate}>
            Crear
          </Button>
        </>
      }
    >
      <div role="tablist" aria-label="Tipo de conversacion" className="mb-4 flex gap-2">
        {(["direct", "group"] as const).map((value) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={tab === value}
            onClick={() => {
              setTab(value);
              setSelected([]);
            }}
            className={`rounded-md px-3 py-1 text-sm ${tab === value ? "bg-amber-800 text-white" : "bg-stone-100 text-stone-800"}`}
          >
            {value === "direct" ? "Directa" : "Grupo"}
          </button>
        ))}
      </div>
      {tab === "group" && (
        <input
          aria-label="Nombre del grupo"
          placeholder="Nombre del grupo"
          value={name}
          onChange={(event) => setName(event.target.value)}
          className="mb-3 w-full rounded-md border border-stone-300 px-3 py-2 text-sm"
        />
      )}
      <input
        type="search"
        aria-label="Buscar miembros"
        placeholder="Buscar miembros..."
        value={search}
        onChange={(event) => setSearch(event.target.value)}
        className="mb-3 w-full rounded-md border border-stone-300 px-3 py-2 text-sm"
      />
      {shown.length === 0 ? (
        <p className="text-sm text-stone-600">No se encontraron miembros</p>
      ) : (
        <ul className="flex max-h-64 flex-col overflow-y-auto">
          {shown.map((member) => {
            const isSelected = selected.includes(member.id);
            return (
              <li key={member.id}>
                <button
                  type="button"
                  aria-pressed={isSelected}
                  onClick={() => choose(member.id)}
                  className={`flex w-full items-center gap-3 rounded-md px-2 py-2 text-left hover:bg-stone-100 ${isSelected ? "bg-amber-50" : ""}`}
                >
                  <span
                    aria-hidden="true"
                    className="inline-flex h-8 w-8 items-center justify-center rounded-full bg-amber-100 text-xs font-semibold text-amber-900"
                  >
                    {initials(member.firstName, member.lastName)}
                  </span>
                  <span className="min-w-0 flex-1">
                    <span className="block text-sm text-stone-900">{displayName(member)}</span>
                    <span className="block truncate text-xs text-stone-600">{member.email}</span>
                  </span>
                  {isSelected && <Icon name="check" size={16} />}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </Modal>
  );
}
