import { type ReactNode, useEffect, useLayoutEffect, useRef } from "react";
import { dayHeading, timeOfDay } from "../../../lib/time/calendar";
import { Avatar } from "../../../ui";
import { continuesRun, displayName, needsDivider } from "./display";
import type { Message } from "./types";

export interface MessageActions {
  reply: (message: Message) => void;
  togglePin: (message: Message) => void;
  edit: (message: Message) => void;
  remove: (message: Message) => void;
}

export interface MessageListProps {
  /** Newest first, as loaded. */
  messages: readonly Message[];
  userId: string;
  loadingOlder: boolean;
  /** Asked when the reader nears the top. */
  onNearTop: () => void;
  actions: MessageActions;
  now: Date;
}

const NEAR_PX = 100;

const actionClass = "rounded px-2 py-0.5 text-xs text-stone-700 hover:bg-stone-200";

export function MessageList({ messages, userId, loadingOlder, onNearTop, actions, now }: MessageListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const nearBottom = useRef(true);
  const shown = [...messages].reverse();

  const onScroll = () => {
    const el = scroller.current;
    if (!el) return;
    nearBottom.current = el.scrollHeight - el.scrollTop - el.clientHeight < NEAR_PX;
    if (el.scrollTop < NEAR_PX) onNearTop();
  };

  // biome-ignore lint/correctness/useExhaustiveDependencies: follows every change of the messages.
  useLayoutEffect(() => {
    const el = scroller.current;
    if (el && nearBottom.current) el.scrollTo?.({ top: el.scrollHeight, behavior: "smooth" });
  }, [messages]);

  const firstId = messages[0]?.id;
  useEffect(() => {
    // A new conversation starts at its end.
    if (firstId !== undefined) nearBottom.current = true;
  }, [firstId]);

  return (
    <div
      ref={scroller}
      onScroll={onScroll}
      className="flex-1 overflow-y-auto px-4 py-2"
      role="log"
      aria-label="Mensajes"
    >
      {loadingOlder && <p className="py-2 text-center text-xs text-stone-600">Cargando mensajes...</p>}
      <ol className="flex flex-col">
        {shown.map((message, index) => {
          const above = shown[index - 1];
          const divider = needsDivider(message, above) && (
            <li className="my-3 text-center text-xs font-medium text-stone-600">
              {dayHeading(new Date(message.createdAt), now)}
            </li>
          );
          if (message.type === "system")
            return (
              <Entry key={message.id} divider={divider}>
                <p className="my-2 text-center text-xs text-stone-600">{message.content}</p>
              </Entry>
            );
          const mine = message.sender?.id === userId;
          const continuing = continuesRun(message, above);
          const sender = message.sender;
          return (
            <Entry key={message.id} divider={divider}>
              <div
                className={`group flex gap-2 ${mine ? "flex-row-reverse" : ""} ${continuing ? "mt-0.5" : "mt-3"}`}
              >
                {!mine &&
                  (continuing || !sender ? (
                    <span className="w-8 shrink-0" />
                  ) : (
                    <Avatar firstName={sender.firstName} lastName={sender.lastName} size="sm" />
                  ))}
                <div className={`flex max-w-[70%] flex-col ${mine ? "items-end" : "items-start"}`}>
                  {!mine && !continuing && sender && (
                    <span className="text-xs font-semibold text-stone-700">{displayName(sender)}</span>
                  )}
                  {message.replyTo && (
                    <p className="border-l-2 border-amber-600 pl-2 text-xs text-stone-600">
                      {message.replyTo.sender.firstName}: {message.replyTo.content ?? "Mensaje eliminado"}
                    </p>
                  )}
                  <div
                    className={`rounded-lg px-3 py-2 text-sm whitespace-pre-wrap break-words ${mine ? "bg-amber-800 text-white" : "bg-stone-100 text-stone-900"}`}
                  >
                    {message.isDeleted ? (
                      <span className="italic">Mensaje eliminado</span>
                    ) : (
                      <>
                        {message.content}
                        {message.isEdited && <span className="ml-1 text-xs opacity-80">(editado)</span>}
                      </>
                    )}
                    <span className="ml-2 text-[0.7rem] opacity-80">
                      {timeOfDay(new Date(message.createdAt))}
                    </span>
                  </div>
                  {!message.isDeleted && (
                    <div className="flex gap-1 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
                      <button type="button" className={actionClass} onClick={() => actions.reply(message)}>
                        Responder
                      </button>
                      <button
                        type="button"
                        className={actionClass}
                        onClick={() => actions.togglePin(message)}
                      >
                        {message.isPinned ? "Desfijar" : "Fijar"}
                      </button>
                      {mine && (
                        <>
                          <button type="button" className={actionClass} onClick={() => actions.edit(message)}>
                            Editar
                          </button>
                          <button
                            type="button"
                            className={actionClass}
                            onClick={() => actions.remove(message)}
                          >
                            Eliminar
                          </button>
                        </>
                      )}
                    </div>
                  )}
                </div>
              </div>
            </Entry>
          );
        })}
      </ol>
    </div>
  );
}

function Entry({ divider, children }: { divider: ReactNode; children: ReactNode }) {
  return (
    <>
      {divider}
      <li>{children}</li>
    </>
  );
}
