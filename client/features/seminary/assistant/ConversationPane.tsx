import { type KeyboardEvent, useEffect, useId, useRef, useState } from "react";
import { Button, Card, CardBody, CardHeader, QueryError, Spinner } from "../../../ui";
import { ChatMessage } from "./ChatMessage";
import type { AiMessage } from "./types";

interface ConversationPaneProps {
  title: string;
  messages: readonly AiMessage[];
  /** The conversation is still being read: a spinner in place of the messages. */
  loading?: boolean;
  /** The conversation could not be read. */
  failed?: boolean;
  thinking: boolean;
  /** The message area's height in pixels. */
  height: number;
  /** Scroll smoothly to the end whenever the number of messages changes. */
  followsEnd?: boolean;
  /** Called with the text as typed; the pane then clears its field. */
  onSend: (text: string) => void;
}

/** An open conversation: its messages and the line to ask the next question. */
export function ConversationPane({
  title,
  messages,
  loading = false,
  failed = false,
  thinking,
  height,
  followsEnd = false,
  onSend,
}: ConversationPaneProps) {
  const [text, setText] = useState("");
  const area = useRef<HTMLDivElement>(null);
  const id = useId();
  const count = messages.length;

  useEffect(() => {
    if (!followsEnd || count === 0) return;
    const element = area.current;
    element?.scrollTo?.({ top: element.scrollHeight, behavior: "smooth" });
  }, [followsEnd, count]);

  const send = () => {
    if (text.trim() === "" || thinking) return;
    onSend(text);
    setText("");
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey) return;
    event.preventDefault();
    send();
  };

  return (
    <Card role="region" aria-labelledby={`${id}-title`} className="flex flex-col">
      <CardHeader>
        <h2 id={`${id}-title`} className="text-lg font-semibold text-stone-900">
          {title}
        </h2>
      </CardHeader>
      <div
        ref={area}
        role="log"
        aria-label="Mensajes"
        // Scrollable, so reachable from the keyboard.
        // biome-ignore lint/a11y/noNoninteractiveTabindex: a scrolling area must take the focus to scroll by keys
        tabIndex={0}
        style={{ height }}
        className="overflow-y-auto px-6 py-4 focus-visible:outline-2 focus-visible:outline-amber-600"
      >
        {loading ? (
          <div role="status" className="flex h-full items-center justify-center text-amber-700">
            <Spinner className="h-6 w-6" />
            <span className="sr-only">Cargando...</span>
          </div>
        ) : failed ? (
          <QueryError />
        ) : (
          <>
            {count === 0 && !thinking && (
              <p className="py-8 text-center text-stone-500">Escribe un mensaje para comenzar</p>
            )}
            <ul className="flex flex-col gap-3">
              {messages.map((message, index) => (
                // Messages carry no id; their place in the conversation is their identity.
                // biome-ignore lint/suspicious/noArrayIndexKey: see above
                <ChatMessage key={index} message={message} />
              ))}
            </ul>
            {thinking && (
              <p role="status" className="mt-3 flex items-center gap-2 text-sm text-stone-500">
                <Spinner />
                Pensando...
              </p>
            )}
          </>
        )}
      </div>
      <CardBody className="border-t border-stone-200">
        <div className="flex items-end gap-2">
          <textarea
            rows={1}
            aria-label="Tu pregunta"
            placeholder="Escribe tu pregunta..."
            value={text}
            disabled={thinking}
            onChange={(event) => setText(event.target.value)}
            onKeyDown={onKeyDown}
            className="min-h-10 flex-1 resize-none rounded-lg border border-stone-300 bg-white px-3 py-2 text-stone-900 placeholder:text-stone-500 focus:outline-2 focus:outline-amber-500 disabled:bg-stone-100"
          />
          <Button loading={thinking} disabled={text.trim() === ""} onClick={send}>
            Enviar
          </Button>
        </div>
      </CardBody>
    </Card>
  );
}
