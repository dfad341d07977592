import { useId } from "react";
import { Card, CardBody } from "../../../ui";
import {
  choiceRowState,
  choicesOf,
  pointsLabel,
  pointsText,
  type QuestionOutcome,
  type RowState,
} from "./quiz-rules";
import type { Question } from "./types";

export interface QuestionCardProps {
  question: Question;
  number: number;
  selected?: string;
  onAnswer?: (answer: string) => void;
  disabled?: boolean;
  outcome?: QuestionOutcome;
}

const ROW_STYLES: Record<RowState, string> = {
  correct: "border-emerald-500 bg-emerald-50",
  wrong: "border-red-500 bg-red-50",
  chosen: "border-amber-500 ring-1 ring-amber-500",
  plain: "border-stone-200",
};

function outcomeBorder(outcome: QuestionOutcome | undefined): string {
  if (!outcome) return "";
  return outcome.isCorrect ? "border-emerald-500" : "border-red-500";
}

/** One question: its choices or answer field and, once judged, whether it was right. */
export function QuestionCard({
  question,
  number,
  selected,
  onAnswer,
  disabled = false,
  outcome,
}: QuestionCardProps) {
  const id = useId();
  const textId = `${id}-text`;
  const choices = choicesOf(question);
  const knownAnswer =
    outcome?.correctAnswer != null && outcome.correctAnswer !== "" ? outcome.correctAnswer : null;

  return (
    <Card className={`border-2 ${outcomeBorder(outcome)}`}>
      <CardBody className="flex flex-col gap-4">
        <div className="flex items-start justify-between gap-3">
          <p id={textId} className="font-medium text-stone-900">
            <span className="mr-1 text-stone-500">{number}.</span>
            {question.question}
          </p>
          <span
            role="img"
            aria-label={pointsLabel(question.points)}
            className="shrink-0 rounded-full bg-stone-100 px-2.5 py-0.5 text-xs font-semibold text-stone-700"
          >
            {pointsText(question.points)}
          </span>
        </div>

        {choices ? (
          <div role="radiogroup" aria-labelledby={textId} className="flex flex-col gap-2">
            {choices.map((choice) => {
              const state = choiceRowState(choice.value, selected, outcome);
              return (
                <label
                  key={choice.value}
                  className={`flex items-center gap-3 rounded-lg border px-3 py-2 ${ROW_STYLES[state]} ${
                    disabled ? "cursor-default" : "cursor-pointer hover:bg-stone-50"
                  }`}
                >
                  <input
                    type="radio"
                    name={`${id}-choice`}
                    value={choice.value}
                    checked={selected === choice.value}
                    disabled={disabled}
                    onChange={() => onAnswer?.(choice.value)}
                    className="accent-amber-600"
                  />
                  <span className="flex-1 text-stone-800">{choice.label}</span>
                  {state === "correct" && (
                    <span className="text-xs font-semibold text-emerald-800">Respuesta correcta</span>
                  )}
                </label>
              );
            })}
          </div>
        ) : (
          <div className="flex flex-col gap-1">
            <label htmlFor={`${id}-answer`} className="sr-only">
              Tu respuesta
            </label>
            <textarea
              id={`${id}-answer`}
              rows={3}
              value={selected ?? ""}
              disabled={disabled}
              placeholder="Escribe tu respuesta..."
              aria-describedby={textId}
              onChange={(event) => onAnswer?.(event.target.value)}
              className={`w-full rounded-lg border-2 bg-white px-3 py-2 text-stone-900 placeholder:text-stone-500 focus:outline-2 focus:outline-amber-500 disabled:bg-stone-50 ${
                outcome ? (outcome.isCorrect ? "border-emerald-500" : "border-red-500") : "border-stone-300"
              }`}
            />
            {outcome && !outcome.isCorrect && knownAnswer !== null && (
              <p className="text-sm text-emerald-800">{`Respuesta correcta: ${knownAnswer}`}</p>
            )}
          </div>
        )}

        {outcome && (
          <div
            aria-live="polite"
            className={`rounded-lg p-3 text-sm ${
              outcome.isCorrect ? "bg-emerald-50 text-emerald-900" : "bg-red-50 text-red-800"
            }`}
          >
            <p className="font-semibold">{outcome.isCorrect ? "Correcto" : "Incorrecto"}</p>
            {outcome.explanation && <p>{outcome.explanation}</p>}
            {outcome.feedback && <p className="italic">{outcome.feedback}</p>}
          </div>
        )}
      </CardBody>
    </Card>
  );
}
