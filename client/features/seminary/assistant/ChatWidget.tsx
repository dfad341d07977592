import { type KeyboardEvent, useEffect, useId, useRef, useState } from "react";
import { Icon } from "../../../ui";
import { useAsk, useCreateConversation } from "./api";
import { ChatMessage } from "./ChatMessage";
import type { AiMessage } from "./types";

function BouncingDots() {
  return (
    <span aria-hidden="true" className="flex gap-1">
      {[0, 150, 300].map((delay) => (
        <span
          key={delay}
          className="h-2 w-2 animate-bounce rounded-full bg-stone-400"
          style={{ animationDelay: `${delay}ms` }}
        />
      ))}
    </span>
  );
}

export interface ChatWidgetProps {
  orgId: string;
  /** The lesson the new conversation is about, when there is one. */
  lessonId?: string;
  onClose: () => void;
}

/**
 * The assistant beside a lesson: each opening starts a new conversation (tied to the lesson) and
 * keeps its messages only while open; the conversation itself stays on the server.
 */
export function ChatWidget({ orgId, lessonId, onClose }: ChatWidgetProps) {
  const create = useCreateConversation(orgId);
  const ask = useAsk(orgId);
  const [messages, setMessages] = useState<AiMessage[]>([]);
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const started = useRef(false);
  const titleId = useId();
  const conversationId = create.data?.id ?? null;

  // One conversation per opening, also when the effect runs twice in development.
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    create.mutate(lessonId);
  }, [create, lessonId]);

  useEffect(() => {
    if (conversationId !== null) field.current?.focus();
  }, [conversationId]);

  const count = messages.length;
  useEffect(() => {
    if (count === 0) return;
    const element = list.current;
    element?.scrollTo?.({ top: element.scrollHeight, behavior: "smooth" });
  }, [count]);

  const send = () => {
    const question = text.trim();
    if (question === "" || ask.isPending || conversationId === null) return;
    setMessages((current) => [
      ...current,
      { role: "user", content: question, timestamp: new Date().toISOString() },
    ]);
    setText("");
    setError(null);
    ask.mutate(
      { conversationId, message: question },
      {
        onSuccess: ({ assistantMessage }) => setMessages((current) => [...current, assistantMessage]),
        onError: () => setError("No se pudo enviar el mensaje. Inténtalo de nuevo."),
        onSettled: () => field.current?.focus(),
      },
    );
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || event.shiftKey) return;
    event.preventDefault();
    send();
  };

  const shownError = create.isError ? "No se pudo iniciar la conversación. Inténtalo de nuevo." : error;
  const locked = conversationId === null || ask.isPending;

  return (
    <section
      role="dialog"
      aria-labelledby={titleId}
      onKeyDown={(event) => event.key === "Escape" && onClose()}
      className="fixed right-4 bottom-4 z-40 flex max-h-[500px] w-96 max-w-[calc(100vw-2rem)] flex-col overflow-hidden rounded-2xl border border-stone-200 bg-white shadow-xl"
    >
      <header className="flex items-center justify-between bg-stone-900 px-4 py-3 text-white">
        <h2 id={titleId} className="font-semibold">
          Asistente IA
        </h2>
        <button
          type="button"
          aria-label="Cerrar asistente"
          onClick={onClose}
          className="rounded-full p-1 hover:bg-white/10 focus-visible:outline-2 focus-visible:outline-white"
        >
          <Icon name="close" size={18} />
        </button>
      </header>
      <div
        ref={list}
        role="log"
        aria-label="Mensajes de la conversación"
        // biome-ignore lint/a11y/noNoninteractiveTabindex: a scrolling area must take the focus to scroll by keys
        tabIndex={0}
        className="flex min-h-40 flex-1 flex-col gap-3 overflow-y-auto p-4 focus-visible:outline-2 focus-visible:outline-amber-600"
      >
        {create.isPending && (
          <p role="status" className="flex items-center gap-2 text-sm text-stone-500">
            <BouncingDots />
            Iniciando conversación...
          </p>
        )}
        {conversationId !== null && count === 0 && (
          <p className="text-center text-sm text-stone-500">Escribe un mensaje para comenzar.</p>
        )}
        <ul className="flex flex-col gap-3">
          {messages.map((message, index) => (
            // Messages carry no id; their place in the conversation is their identity.
            // biome-ignore lint/suspicious/noArrayIndexKey: see above
            <ChatMessage key={index} message={message} />
          ))}
        </ul>
        {ask.isPending && (
          <p role="status" className="flex items-center gap-2 text-sm text-stone-500">
            <BouncingDots />
            Pensando...
          </p>
        )}
      </div>
      {shownError && (
        <p role="alert" className="bg-red-50 px-4 py-2 text-sm text-red-700">
          {shownError}
        </p>
      )}
      <div className="flex items-center gap-2 border-t border-stone-200 p-3">
        <input
          ref={field}
          type="text"
          aria-label="Mensaje para el asistente"
          placeholder="Escribe tu pregunta..."
          value={text}
          disabled={locked}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={onKeyDown}
          className="min-w-0 flex-1 rounded-full border border-stone-300 bg-white px-4 py-2 text-sm text-stone-900 placeholder:text-stone-500 focus:outline-2 focus:outline-amber-500 disabled:bg-stone-100"
        />
        <button
          type="button"
          aria-label="Enviar mensaje"
          disabled={locked || text.trim() === ""}
          onClick={send}
          className="rounded-full bg-amber-700 p-2 text-white hover:bg-amber-800 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-amber-700 disabled:cursor-not-allowed disabled:opacity-60 dark:bg-amber-600"
        >
          <Icon name="paperPlane" size={18} />
        </button>
      </div>
    </section>
  );
}
