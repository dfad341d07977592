import { render, screen } from "@testing-library/react";
import { question } from "../testing";
import { QuestionCard } from "./QuestionCard";
import type { QuestionOutcome } from "./quiz-rules";

const CHOICE = question({
  id: "q1",
  type: "multiple_choice",
  question: "¿Quien?",
  options: ["Pedro", "Pablo"],
});
const SHORT = question({ id: "q2", type: "short_answer", question: "Nombra un evangelio", points: 3 });

describe("QuestionCard after answering", () => {
  it.each([
    { name: "wrong, nothing known", outcome: { isCorrect: false }, marked: null },
    { name: "right, nothing known", outcome: { isCorrect: true }, marked: null },
    {
      name: "wrong, the correct answer known",
      outcome: { isCorrect: false, correctAnswer: "Pablo" },
      marked: "Pablo",
    },
  ] satisfies { name: string; outcome: QuestionOutcome; marked: string | null }[])(
    "choice, $name",
    ({ outcome, marked }) => {
      render(<QuestionCard question={CHOICE} number={1} selected="Pedro" outcome={outcome} disabled />);
      const mark = screen.queryByText("Respuesta correcta");
      expect(mark?.closest("label")?.textContent ?? null).toBe(marked && `${marked}Respuesta correcta`);
      expect(screen.getByText(outcome.isCorrect ? "Correcto" : "Incorrecto")).toBeInTheDocument();
    },
  );

  it.each([
    {
      name: "wrong with feedback, nothing known",
      outcome: { isCorrect: false, feedback: "Revisa Marcos 1" },
      line: null,
    },
    { name: "wrong, an empty correct answer", outcome: { isCorrect: false, correctAnswer: "" }, line: null },
    {
      name: "wrong, the correct answer known",
      outcome: { isCorrect: false, correctAnswer: "Marcos" },
      line: "Respuesta correcta: Marcos",
    },
    { name: "right", outcome: { isCorrect: true, correctAnswer: "Marcos" }, line: null },
  ] satisfies { name: string; outcome: QuestionOutcome; line: string | null }[])(
    "short answer, $name",
    ({ outcome, line }) => {
      render(<QuestionCard question={SHORT} number={2} selected="Hechos" outcome={outcome} disabled />);
      expect(screen.queryByText(/^Respuesta correcta/)?.textContent ?? null).toBe(line);
      if (outcome.feedback) expect(screen.getByText(outcome.feedback)).toHaveClass("italic");
      expect(screen.getByLabelText("Tu respuesta")).toHaveValue("Hechos");
    },
  );
});
