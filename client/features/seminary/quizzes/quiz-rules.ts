import type { BadgeTone } from "../../../ui";
import type { AttemptAnswer } from "./api";
import type { AttemptResult, Question } from "./types";

/** The learner's answers by question id, kept in the order each question was first answered. */
export type Answers = ReadonlyMap<string, string>;

/** `answers` with `questionId` answered `answer`; a question answered before keeps its place. */
export function withAnswer(answers: Answers, questionId: string, answer: string): Answers {
  return new Map(answers).set(questionId, answer);
}

/** The answers as the attempt call takes them, in first-answer order. */
export function attemptAnswers(answers: Answers): AttemptAnswer[] {
  return [...answers].map(([questionId, answer]) => ({ questionId, answer }));
}

export function remainingText(questionCount: number, answered: number): string {
  return answered >= questionCount
    ? "Todas las preguntas respondidas"
    : `Faltan ${questionCount - answered} preguntas por responder`;
}

export function pointsText(points: number): string {
  return `${points} ${points === 1 ? "pt" : "pts"}`;
}

export function pointsLabel(points: number): string {
  return `${points} ${points === 1 ? "punto" : "puntos"}`;
}

/** Whole minutes and seconds, each at least two digits: 90 minutes read "90:00". */
export function formatClock(seconds: number): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(Math.floor(seconds / 60))}:${pad(seconds % 60)}`;
}

/** The countdown turns red from one minute left. */
export function isTimeLow(seconds: number): boolean {
  return seconds <= 60;
}

export function correctCount(result: AttemptResult): number {
  return result.answers.filter((answer) => answer.isCorrect).length;
}

/** A quiz's state badge. */
export function quizBadgeTone(status: string): BadgeTone {
  if (status === "draft") return "amber";
  if (status === "published") return "green";
  return "grey";
}

export const QUESTION_TYPE_LABELS: Readonly<Record<string, string>> = {
  multiple_choice: "Opcion multiple",
  true_false: "Verdadero/Falso",
};

export function questionTypeLabel(type: string): string {
  return QUESTION_TYPE_LABELS[type] ?? "Respuesta corta";
}

export const TRUE_FALSE_CHOICES = [
  { value: "true", label: "Verdadero" },
  { value: "false", label: "Falso" },
] as const;

export interface Choice {
  value: string;
  label: string;
}

/** The rows a choice question offers, or null for a question answered by typing. */
export function choicesOf(question: Pick<Question, "type" | "options">): readonly Choice[] | null {
  if (question.type === "multiple_choice")
    return (question.options ?? []).map((option) => ({ value: option, label: option }));
  if (question.type === "true_false") return TRUE_FALSE_CHOICES;
  return null;
}

/**
 * How a question was judged. `correctAnswer` is set only when the judgement itself carries the
 * expected answer; the learner's own stored answer is never taken for it.
 */
export interface QuestionOutcome {
  isCorrect: boolean;
  correctAnswer?: string | null;
  explanation?: string | null;
  feedback?: string | null;
}

export type RowState = "correct" | "wrong" | "chosen" | "plain";

/** How a choice row is drawn, given the chosen value and, after answering, the outcome. */
export function choiceRowState(
  value: string,
  selected: string | undefined,
  outcome?: QuestionOutcome,
): RowState {
  const known = outcome?.correctAnswer;
  if (outcome && known != null && known !== "" && value === known) return "correct";
  if (outcome && !outcome.isCorrect && value === selected) return "wrong";
  if (value === selected) return "chosen";
  return "plain";
}

/** The review's outcome for each question the result holds an entry for. */
export function outcomesOf(
  result: AttemptResult,
): ReadonlyMap<string, { stored?: string; outcome: QuestionOutcome }> {
  return new Map(
    result.answers.map((entry) => [
      entry.questionId,
      {
        stored: entry.answer ?? undefined,
        outcome: { isCorrect: entry.isCorrect, feedback: entry.feedback },
      },
    ]),
  );
}
