import { Button, Icon } from "../../../ui";
import type { AiConversationSummary } from "./types";

interface ConversationListProps {
  conversations: readonly AiConversationSummary[];
  openId: string | null;
  deleteLabel: string;
  onOpen: (id: string) => void;
  onDelete: (id: string) => void;
}

/** The conversation titles, the open one marked; each can be deleted at once. */
export function ConversationList({
  conversations,
  openId,
  deleteLabel,
  onOpen,
  onDelete,
}: ConversationListProps) {
  return (
    <ul aria-label="Conversaciones" className="flex flex-col gap-1">
      {conversations.map((conversation) => {
        const open = conversation.id === openId;
        return (
          <li key={conversation.id} className="group flex items-center gap-1">
            <button
              type="button"
              aria-current={open ? "true" : undefined}
              onClick={() => onOpen(conversation.id)}
              className={`min-w-0 flex-1 truncate rounded-lg px-3 py-2 text-left text-sm focus-visible:outline-2 focus-visible:outline-amber-600 ${
                open ? "bg-amber-100 font-medium text-stone-900" : "text-stone-700 hover:bg-stone-100"
              }`}
            >
              {conversation.title}
            </button>
            <button
              type="button"
              aria-label={deleteLabel}
              onClick={() => onDelete(conversation.id)}
              className="rounded-full p-1.5 text-stone-500 opacity-0 group-hover:opacity-100 hover:bg-red-100 hover:text-red-700 focus-visible:opacity-100 focus-visible:outline-2 focus-visible:outline-amber-600"
            >
              <Icon name="trash" size={16} />
            </button>
          </li>
        );
      })}
    </ul>
  );
}

/** The heading's companion: a small button for a new conversation. */
export function NewConversationButton({ onClick, disabled }: { onClick: () => void; disabled: boolean }) {
  return (
    <Button size="sm" variant="secondary" disabled={disabled} onClick={onClick}>
      Nueva
    </Button>
  );
}
