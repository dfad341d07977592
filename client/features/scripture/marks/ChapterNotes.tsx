import { AnnotationEditor } from "./AnnotationEditor";
import { AnnotationList } from "./AnnotationList";
import type { useChapterMarks } from "./use-chapter-marks";

export interface ChapterNotesProps {
  marks: ReturnType<typeof useChapterMarks>;
  /** The verse whose annotation is being written, if any. */
  editingVerse: number | undefined;
  onEdit: (verse: number | undefined) => void;
}

/** Below the chapter: the annotation editor while one is open, else the list "Mis anotaciones". */
export function ChapterNotes({ marks, editingVerse, onEdit }: ChapterNotesProps) {
  const { save, remove } = marks.annotationChanges;
  if (editingVerse !== undefined) {
    return (
      <AnnotationEditor
        key={editingVerse}
        verse={editingVerse}
        initialText={marks.notes.get(editingVerse)?.content ?? ""}
        saving={save.isPending}
        onSave={(content) =>
          save.mutate({ verse: editingVerse, content }, { onSuccess: () => onEdit(undefined) })
        }
        onCancel={() => onEdit(undefined)}
      />
    );
  }
  if (marks.annotationList.length === 0) return null;
  return (
    <AnnotationList
      annotations={marks.annotationList}
      onEdit={onEdit}
      onDelete={(verse) => remove.mutate(verse)}
    />
  );
}
