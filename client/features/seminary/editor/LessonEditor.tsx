import { Link } from "@tanstack/react-router";
import { useId } from "react";
import { Button, buttonClassName, Input, Select, TextArea } from "../../../ui";
import { chooseUpload, chooseYouTube, type LessonDraft } from "./drafts";
import { VideoUploadZone } from "./VideoUploadZone";

const LESSON_TYPES = [
  { value: "video", label: "Video" },
  { value: "text", label: "Texto" },
  { value: "quiz", label: "Quiz" },
] as const;

interface LessonEditorProps {
  orgId: string;
  slug: string;
  number: number;
  lesson: LessonDraft;
  onChange: (lesson: LessonDraft) => void;
  onRemove: () => void;
  /** Upload percentage while running, else null. */
  uploadPercent: number | null;
  uploadedNow: boolean;
  onUpload: (file: File) => void;
  generating: boolean;
  onGenerateQuiz: () => void;
}

function VideoFields({ lesson, onChange, uploadPercent, uploadedNow, onUpload }: LessonEditorProps) {
  const name = useId();
  const uploaded = lesson.videoProvider === "spaces" || lesson.videoProvider === "bunny";
  return (
    <div className="flex flex-col gap-3">
      <fieldset className="flex flex-col gap-1">
        <legend className="text-sm font-medium text-stone-700">Proveedor de video</legend>
        <div className="flex gap-4 text-sm text-stone-800">
          <label className="flex items-center gap-2">
            <input
              type="radio"
              name={name}
              checked={lesson.videoProvider === "youtube"}
              onChange={() => onChange(chooseYouTube(lesson))}
            />
            YouTube
          </label>
          <label className="flex items-center gap-2">
            <input
              type="radio"
              name={name}
              checked={uploaded}
              onChange={() => onChange(chooseUpload(lesson))}
            />
            Subir video
          </label>
        </div>
      </fieldset>
      {lesson.videoProvider === "youtube" && (
        <Input
          label="URL de YouTube"
          placeholder="https://www.youtube.com/watch?v=..."
          value={lesson.videoUrl ?? ""}
          onChange={(event) => onChange({ ...lesson, videoUrl: event.target.value })}
        />
      )}
      {uploaded &&
        (lesson.id ? (
          <>
            <VideoUploadZone
              percent={uploadPercent}
              hasVideo={Boolean(lesson.videoUrl)}
              onFile={(file) => {
                if (file.type.startsWith("video/")) onUpload(file);
              }}
            />
            {uploadedNow && <p className="text-sm text-emerald-700">Video subido correctamente.</p>}
          </>
        ) : (
          <p className="text-sm text-stone-600">Guarda el curso primero para poder subir un video.</p>
        ))}
    </div>
  );
}

function QuizFields({ orgId, slug, lesson, generating, onGenerateQuiz }: LessonEditorProps) {
  if (!lesson.id) return null;
  if (lesson.quizId)
    return (
      <Link
        to="/organizations/$orgId/seminary/$courseSlug/quizzes/$quizId/edit"
        params={{ orgId, courseSlug: slug, quizId: lesson.quizId }}
        className={`${buttonClassName("secondary", "sm")} self-start`}
      >
        Editar quiz
      </Link>
    );
  return (
    <Button
      type="button"
      variant="secondary"
      size="sm"
      className="self-start"
      loading={generating}
      onClick={onGenerateQuiz}
    >
      Generar quiz con IA
    </Button>
  );
}

/** One lesson of a module in the editor: title, type and the type's own fields. */
export function LessonEditor(props: LessonEditorProps) {
  const { number, lesson, onChange, onRemove } = props;
  return (
    <fieldset
      className="flex flex-col gap-3 rounded-lg border border-stone-200 p-4"
      aria-label={`Leccion ${number}`}
    >
      <div className="flex items-center justify-between">
        <h4 className="text-sm font-semibold text-stone-800">{`Leccion ${number}`}</h4>
        <Button type="button" variant="ghost" size="sm" onClick={onRemove}>
          Eliminar
        </Button>
      </div>
      <Input
        label="Titulo"
        value={lesson.title}
        onChange={(event) => onChange({ ...lesson, title: event.target.value })}
      />
      <Select
        label="Tipo"
        options={LESSON_TYPES}
        value={lesson.type}
        onChange={(event) => onChange({ ...lesson, type: event.target.value })}
      />
      {lesson.type === "video" && <VideoFields {...props} />}
      {lesson.type === "text" && (
        <TextArea
          label="Contenido"
          rows={6}
          placeholder="Contenido de la leccion (Markdown)"
          value={lesson.content}
          onChange={(event) => onChange({ ...lesson, content: event.target.value })}
        />
      )}
      {lesson.type === "quiz" && <QuizFields {...props} />}
    </fieldset>
  );
}
