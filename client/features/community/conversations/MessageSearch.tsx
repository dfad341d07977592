import { useQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { shortDate } from "../../../lib/time/calendar";
import { Avatar, Spinner } from "../../../ui";
import { searchQuery } from "./api";
import { displayName } from "./display";
import { SidePanel } from "./SidePanel";

export const SEARCH_DELAY_MS = 400;

export function MessageSearch({
  orgId,
  conversationId,
  onClose,
}: {
  orgId: string;
  conversationId: string;
  onClose: () => void;
}) {
  const api = useApiClient();
  const [text, setText] = useState("");
  const [query, setQuery] = useState("");
  useEffect(() => {
    const timer = setTimeout(() => setQuery(text.trim()), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [text]);
  const enough = query.length >= 2;
  const hits = useQuery({ ...searchQuery(api, orgId, conversationId, query), enabled: enough });
  return (
    <SidePanel title="Buscar mensajes" onClose={onClose}>
      <input
        // biome-ignore lint/a11y/noAutofocus: the panel opens to be typed in.
        autoFocus
        type="search"
        aria-label="Buscar mensajes"
        placeholder="Buscar..."
        value={text}
        onChange={(event) => setText(event.target.value)}
        className="mb-3 w-full rounded-md border border-stone-300 px-3 py-2 text-sm"
      />
      {!enough ? (
        <p className="text-sm text-stone-600">Escribe al menos 2 caracteres para buscar</p>
      ) : hits.isPending ? (
        <Spinner />
      ) : (hits.data ?? []).length === 0 ? (
        <p className="text-sm text-stone-600">No se encontraron resultados</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {(hits.data ?? []).map((hit) => (
            <li key={hit.id} className="flex gap-2 text-sm">
              {hit.sender && (
                <Avatar firstName={hit.sender.firstName} lastName={hit.sender.lastName} size="sm" />
              )}
              <div className="min-w-0">
                <p className="text-xs text-stone-600">
                  <span className="font-semibold">{hit.sender ? displayName(hit.sender) : ""}</span>{" "}
                  {shortDate(new Date(hit.createdAt))}
                </p>
                <p className="break-words text-stone-900">{hit.content}</p>
              </div>
            </li>
          ))}
        </ul>
      )}
    </SidePanel>
  );
}
