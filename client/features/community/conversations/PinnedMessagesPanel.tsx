import { useQuery } from "@tanstack/react-query";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { shortDateTime } from "../../../lib/time/calendar";
import { Spinner } from "../../../ui";
import { pinnedQuery } from "./api";
import { displayName } from "./display";
import { SidePanel } from "./SidePanel";

export interface PinnedMessagesPanelProps {
  orgId: string;
  conversationId: string;
  onUnpin: (messageId: string) => void;
  onClose: () => void;
}

export function PinnedMessagesPanel({ orgId, conversationId, onUnpin, onClose }: PinnedMessagesPanelProps) {
  const api = useApiClient();
  const pinned = useQuery(pinnedQuery(api, orgId, conversationId));
  return (
    <SidePanel title="Mensajes fijados" onClose={onClose}>
      {pinned.isPending ? (
        <Spinner />
      ) : (pinned.data ?? []).length === 0 ? (
        <p className="text-sm text-stone-600">No hay mensajes fijados</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {(pinned.data ?? []).map((message) => (
            <li key={message.id} className="rounded-md bg-stone-100 p-2 text-sm">
              <div className="flex items-start justify-between gap-2">
                <p className="text-xs text-stone-700">
                  <span className="font-semibold">{message.sender ? displayName(message.sender) : ""}</span>{" "}
                  {shortDateTime(new Date(message.createdAt))}
                </p>
                <button
                  type="button"
                  aria-label="Desfijar mensaje"
                  onClick={() => onUnpin(message.id)}
                  className="text-xs text-amber-800 hover:underline"
                >
                  Desfijar
                </button>
              </div>
              <p className="break-words text-stone-900">{message.content}</p>
            </li>
          ))}
        </ul>
      )}
    </SidePanel>
  );
}
