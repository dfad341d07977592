import { type FormEvent, useEffect, useId, useRef, useState } from "react";
import { Button } from "../../../ui";
import { acceptedEdit, fewLeft, remainingCharacters } from "./annotation-length";

export interface AnnotationEditorProps {
  verse: number;
  initialText: string;
  saving: boolean;
  onSave: (text: string) => void;
  onCancel: () => void;
}

/** Writes the annotation of one verse, up to 5000 characters. */
export function AnnotationEditor({ verse, initialText, saving, onSave, onCancel }: AnnotationEditorProps) {
  const [text, setText] = useState(initialText);
  const field = useRef<HTMLTextAreaElement>(null);
  const titleId = useId();
  const counterId = useId();

  useEffect(() => {
    field.current?.focus();
  }, []);

  const blank = text.trim() === "";
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (!blank && !saving) onSave(text.trim());
  };

  return (
    <form
      aria-labelledby={titleId}
      onSubmit={onSubmit}
      className="flex flex-col gap-2 rounded-xl border border-stone-200 bg-stone-50 p-4"
    >
      <h3 id={titleId} className="text-sm font-semibold text-stone-900">
        {`Anotación para versículo ${verse}`}
      </h3>
      <textarea
        ref={field}
        rows={3}
        value={text}
        onChange={(event) => setText((previous) => acceptedEdit(previous, event.target.value))}
        placeholder="Escribe tu anotación..."
        aria-labelledby={titleId}
        aria-describedby={counterId}
        className="resize-y rounded-lg border border-stone-300 bg-white px-3 py-2 text-sm text-stone-900 placeholder:text-stone-500"
      />
      <p id={counterId} className={`text-xs ${fewLeft(text) ? "text-red-700" : "text-stone-600"}`}>
        {`${remainingCharacters(text)} caracteres restantes`}
      </p>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="secondary" size="sm" disabled={saving} onClick={onCancel}>
          Cancelar
        </Button>
        <Button type="submit" size="sm" disabled={saving || blank}>
          {saving ? "Guardando..." : "Guardar"}
        </Button>
      </div>
    </form>
  );
}
