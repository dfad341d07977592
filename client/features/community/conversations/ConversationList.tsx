import { elapsedDaysLabel } from "../../../lib/time/calendar";
import { Avatar } from "../../../ui";
import { conversationName, conversationTag, otherParticipant, unreadLabel } from "./display";
import type { Conversation } from "./types";

export interface ConversationListProps {
  conversations: readonly Conversation[];
  userId: string;
  activeId: string | null;
  onSelect: (id: string) => void;
  onNew: () => void;
  now: Date;
}

export function ConversationList({
  conversations,
  userId,
  activeId,
  onSelect,
  onNew,
  now,
}: ConversationListProps) {
  return (
    <nav aria-label="Conversaciones" className="flex h-full flex-col">
      <div className="flex items-center justify-between border-b border-stone-200 px-4 py-3">
        <h1 className="text-lg font-semibold text-stone-900">Chat</h1>
        <button
          type="button"
          aria-label="Nueva conversacion"
          onClick={onNew}
          className="rounded-md px-2 text-xl leading-none text-amber-800 hover:bg-amber-50"
        >
          +
        </button>
      </div>
      {conversations.length === 0 ? (
        <p className="p-4 text-sm text-stone-600">No tienes conversaciones aun</p>
      ) : (
        <ul className="flex-1 overflow-y-auto">
          {conversations.map((conversation) => {
            const name = conversationName(conversation, userId, "Conversacion");
            const other = conversation.type === "direct" ? otherParticipant(conversation, userId) : undefined;
            const last = conversation.lastMessage;
            const active = conversation.id === activeId;
            return (
              <li key={conversation.id}>
                <button
                  type="button"
                  aria-current={active ? "true" : undefined}
                  onClick={() => onSelect(conversation.id)}
                  className={`flex w-full items-center gap-3 px-4 py-3 text-left hover:bg-stone-100 ${active ? "bg-amber-50" : ""}`}
                >
                  {conversation.type === "direct" ? (
                    other ? (
                      <Avatar firstName={other.firstName} lastName={other.lastName} size="sm" />
                    ) : (
                      <span className="inline-flex h-8 w-8 items-center justify-center rounded-full bg-stone-200 text-xs font-semibold text-stone-700">
                        ?
                      </span>
                    )
                  ) : (
                    <span
                      aria-hidden="true"
                      className="inline-flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-stone-200 text-sm font-semibold text-stone-800"
                    >
                      {conversationTag(conversation.type)}
                    </span>
                  )}
                  <span className="min-w-0 flex-1">
                    <span className="flex items-baseline justify-between gap-2">
                      <span className="truncate font-medium text-stone-900">{name}</span>
                      {last && (
                        <span className="shrink-0 text-xs text-stone-600">
                          {elapsedDaysLabel(new Date(last.createdAt), now)}
                        </span>
                      )}
                    </span>
                    {last && (
                      <span className="block truncate text-sm text-stone-600">
                        {last.senderName}: {last.content}
                      </span>
                    )}
                  </span>
                  {conversation.unreadCount > 0 && (
                    <span className="rounded-full bg-amber-800 px-2 py-0.5 text-xs font-semibold text-white">
                      {unreadLabel(conversation.unreadCount)}
                      <span className="sr-only"> sin leer</span>
                    </span>
                  )}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </nav>
  );
}
