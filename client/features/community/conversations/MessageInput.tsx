import type { KeyboardEvent, RefObject } from "react";
import { Icon } from "../../../ui";
import { fieldClassName } from "../../../ui/field";
import { GrowingTextArea } from "../../../ui/GrowingTextArea";

export type ComposerTarget =
  | { kind: "reply"; messageId: string; senderName: string; content: string }
  | { kind: "edit"; messageId: string; content: string };

export interface MessageInputProps {
  text: string;
  onTextChange: (text: string) => void;
  target: ComposerTarget | null;
  onCancelTarget: () => void;
  /** Called with the trimmed text; the area is emptied at once. */
  onSubmit: (content: string) => void;
  inputRef: RefObject<HTMLTextAreaElement | null>;
}

/** The composer: Enter sends, Shift+Enter starts a new line; a banner names what is replied to or edited. */
export function MessageInput({
  text,
  onTextChange,
  target,
  onCancelTarget,
  onSubmit,
  inputRef,
}: MessageInputProps) {
  const submit = () => {
    const content = text.trim();
    if (!content) return;
    onTextChange("");
    onSubmit(content);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      submit();
    }
  };
  return (
    <div className="border-t border-stone-200 p-3">
      {target && (
        <div className="mb-2 flex items-start gap-2 rounded-md bg-stone-100 px-3 py-2 text-sm">
          <p className="min-w-0 flex-1 truncate text-stone-700">
            {target.kind === "edit" ? (
              <>
                <span className="font-semibold">Editando:</span> {target.content}
              </>
            ) : (
              <>
                <span className="font-semibold">Respondiendo a {target.senderName}:</span> {target.content}
              </>
            )}
          </p>
          <button
            type="button"
            aria-label="Cancelar"
            onClick={onCancelTarget}
            className="text-stone-600 hover:text-stone-900"
          >
            <Icon name="close" size={16} />
          </button>
        </div>
      )}
      <div className="flex items-end gap-2">
        <GrowingTextArea
          ref={inputRef}
          maxHeight={120}
          value={text}
          aria-label="Mensaje"
          placeholder="Escribe un mensaje..."
          onChange={(event) => onTextChange(event.target.value)}
          onKeyDown={onKeyDown}
          className={`flex-1 ${fieldClassName()}`}
        />
        <button
          type="button"
          aria-label="Enviar mensaje"
          disabled={!text.trim()}
          onClick={submit}
          className="rounded-md bg-amber-800 px-3 py-2 text-sm font-medium text-white hover:bg-amber-900 disabled:opacity-60"
        >
          Enviar
        </button>
      </div>
    </div>
  );
}
