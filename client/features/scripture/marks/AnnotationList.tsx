import { Icon } from "../../../ui";
import type { Annotation } from "./types";

export interface AnnotationListProps {
  annotations: readonly Annotation[];
  onEdit: (verse: number) => void;
  onDelete: (verse: number) => void;
}

/** "Mis anotaciones": the chapter's annotations in server order, each to edit or delete. */
export function AnnotationList({ annotations, onEdit, onDelete }: AnnotationListProps) {
  return (
    <section aria-labelledby="mis-anotaciones" className="flex flex-col gap-2">
      <h3 id="mis-anotaciones" className="text-sm font-semibold text-stone-700">
        Mis anotaciones
      </h3>
      <ul className="flex flex-col gap-2">
        {annotations.map((annotation) => (
          <li
            key={annotation.verse}
            className="group flex items-start gap-3 rounded-lg border border-stone-200 bg-white px-3 py-2 text-sm"
          >
            <span className="shrink-0 font-semibold text-stone-700">{`v. ${annotation.verse}`}</span>
            <p className="min-w-0 flex-1 whitespace-pre-wrap text-stone-800">{annotation.content}</p>
            <span className="flex shrink-0 gap-1 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
              <button
                type="button"
                aria-label="Editar anotación"
                title="Editar anotación"
                onClick={() => onEdit(annotation.verse)}
                className="rounded p-1 text-stone-600 hover:bg-stone-100 hover:text-stone-900"
              >
                <Icon name="pencil" size={16} />
              </button>
              <button
                type="button"
                aria-label="Eliminar anotación"
                title="Eliminar anotación"
                onClick={() => onDelete(annotation.verse)}
                className="rounded p-1 text-stone-600 hover:bg-red-50 hover:text-red-700"
              >
                <Icon name="trash" size={16} />
              </button>
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
