import { useId, useState } from "react";
import { failureText } from "../../../lib/api/errors";
import { rangeError, wholeNumberIn } from "../../../lib/forms/whole-number";
import { Alert, Button, Card, CardBody, CardHeader, Input, Select, TextArea } from "../../../ui";
import { useSaveQuestion } from "./api";
import { questionTypeLabel, TRUE_FALSE_CHOICES } from "./quiz-rules";
import type { Question } from "./types";

interface Draft {
  question: string;
  options: string[];
  answer: string;
  points: string;
  explanation: string;
}

function draftOf(question: Question): Draft {
  const answer = question.answer ?? "";
  return {
    question: question.question,
    options: [...(question.options ?? [])],
    answer: question.type === "true_false" && answer !== "false" ? "true" : answer,
    points: String(question.points),
    explanation: question.explanation ?? "",
  };
}

const optionLetter = (index: number) => String.fromCharCode(65 + index);

interface QuestionEditorProps {
  orgId: string;
  quizId: string;
  question: Question;
  number: number;
  onSaved: (question: Question) => void;
}

/** Edits one question's text, options, answer, points and explanation. */
export function QuestionEditor({ orgId, quizId, question, number, onSaved }: QuestionEditorProps) {
  const [draft, setDraft] = useState(() => draftOf(question));
  const [saved, setSaved] = useState(false);
  const [pointsError, setPointsError] = useState<string | null>(null);
  const save = useSaveQuestion(orgId, quizId);
  const id = useId();

  const change = (patch: Partial<Draft>) => {
    setDraft((current) => ({ ...current, ...patch }));
    setSaved(false);
  };

  const onSave = () => {
    const points = wholeNumberIn(draft.points, 1, 100);
    setPointsError(points === null ? rangeError(1, 100) : null);
    if (points === null) return;
    setSaved(false);
    const fields = {
      question: draft.question,
      options: draft.options,
      answer: draft.answer,
      explanation: draft.explanation === "" ? null : draft.explanation,
      points,
    };
    save.mutate(
      { id: question.id, fields },
      {
        onSuccess: () => {
          setSaved(true);
          onSaved({ ...question, ...fields });
        },
      },
    );
  };

  return (
    <Card role="group" aria-labelledby={`${id}-heading`}>
      <CardHeader className="flex items-center justify-between gap-2">
        <h3 id={`${id}-heading`} className="font-semibold text-stone-900">{`Pregunta ${number}`}</h3>
        <span className="text-sm text-stone-500">{questionTypeLabel(question.type)}</span>
      </CardHeader>
      <CardBody className="flex flex-col gap-4">
        <TextArea
          label="Texto de la pregunta"
          rows={2}
          value={draft.question}
          onChange={(event) => change({ question: event.target.value })}
        />
        {question.type === "multiple_choice" && (
          <fieldset className="flex flex-col gap-2">
            <legend className="mb-1 text-sm font-medium text-stone-700">Opciones</legend>
            {draft.options.map((option, index) => (
              <div key={optionLetter(index)} className="flex items-center gap-2">
                <span aria-hidden="true" className="w-5 text-sm font-semibold text-stone-600">
                  {optionLetter(index)}
                </span>
                <div className="flex-1">
                  <Input
                    aria-label={`Opcion ${optionLetter(index)}`}
                    value={option}
                    onChange={(event) =>
                      change({ options: draft.options.map((o, i) => (i === index ? event.target.value : o)) })
                    }
                  />
                </div>
              </div>
            ))}
          </fieldset>
        )}
        {question.type === "true_false" ? (
          <Select
            label="Respuesta correcta"
            options={TRUE_FALSE_CHOICES}
            value={draft.answer}
            onChange={(event) => change({ answer: event.target.value })}
          />
        ) : (
          <Input
            label="Respuesta correcta"
            value={draft.answer}
            onChange={(event) => change({ answer: event.target.value })}
          />
        )}
        <Input
          label="Puntos"
          type="number"
          min={1}
          max={100}
          step={1}
          value={draft.points}
          error={pointsError ?? undefined}
          onChange={(event) => change({ points: event.target.value })}
        />
        <TextArea
          label="Explicacion"
          rows={2}
          placeholder="Explicacion que se muestra despues de responder..."
          value={draft.explanation}
          onChange={(event) => change({ explanation: event.target.value })}
        />
        {save.isError && (
          <Alert variant="error">{failureText(save.error, "Error al guardar la pregunta")}</Alert>
        )}
        {saved && <Alert variant="success">Pregunta guardada correctamente</Alert>}
        <div className="flex justify-end">
          <Button aria-label={`Guardar pregunta ${number}`} loading={save.isPending} onClick={onSave}>
            Guardar pregunta
          </Button>
        </div>
      </CardBody>
    </Card>
  );
}
