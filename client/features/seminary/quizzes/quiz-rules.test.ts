import {
  attemptAnswers,
  choiceRowState,
  formatClock,
  isTimeLow,
  pointsLabel,
  pointsText,
  remainingText,
  withAnswer,
} from "./quiz-rules";

describe("quiz rules", () => {
  it("keeps each question where it was first answered", () => {
    let answers = withAnswer(new Map(), "q1", "Pedro");
    answers = withAnswer(answers, "q2", "true");
    answers = withAnswer(answers, "q1", "Pablo");
    answers = withAnswer(answers, "q3", "");
    expect(attemptAnswers(answers)).toEqual([
      { questionId: "q1", answer: "Pablo" },
      { questionId: "q2", answer: "true" },
      { questionId: "q3", answer: "" },
    ]);
  });

  it.each([
    { count: 3, answered: 1, text: "Faltan 2 preguntas por responder" },
    { count: 3, answered: 0, text: "Faltan 3 preguntas por responder" },
    { count: 3, answered: 3, text: "Todas las preguntas respondidas" },
  ])("$answered of $count answered: $text", ({ count, answered, text }) => {
    expect(remainingText(count, answered)).toBe(text);
  });

  it.each([
    { points: 1, text: "1 pt", label: "1 punto" },
    { points: 5, text: "5 pts", label: "5 puntos" },
  ])("$points points", ({ points, text, label }) => {
    expect(pointsText(points)).toBe(text);
    expect(pointsLabel(points)).toBe(label);
  });

  it.each([
    { seconds: 5400, clock: "90:00", low: false },
    { seconds: 61, clock: "01:01", low: false },
    { seconds: 60, clock: "01:00", low: true },
    { seconds: 9, clock: "00:09", low: true },
    { seconds: 0, clock: "00:00", low: true },
  ])("$seconds s read $clock", ({ seconds, clock, low }) => {
    expect(formatClock(seconds)).toBe(clock);
    expect(isTimeLow(seconds)).toBe(low);
  });

  it.each([
    { name: "taking: the chosen row", value: "Pablo", outcome: undefined, state: "chosen" },
    { name: "taking: another row", value: "Juan", outcome: undefined, state: "plain" },
    // The learner's own answer is never taken for the correct one.
    {
      name: "wrong, nothing known: chosen row red",
      value: "Pablo",
      outcome: { isCorrect: false },
      state: "wrong",
    },
    {
      name: "right, nothing known: chosen row stays chosen",
      value: "Pablo",
      outcome: { isCorrect: true },
      state: "chosen",
    },
    {
      name: "wrong, the correct answer known: its row green",
      value: "Juan",
      outcome: { isCorrect: false, correctAnswer: "Juan" },
      state: "correct",
    },
    {
      name: "wrong, the correct answer known: chosen row red",
      value: "Pablo",
      outcome: { isCorrect: false, correctAnswer: "Juan" },
      state: "wrong",
    },
    {
      name: "an empty correct answer marks nothing",
      value: "",
      outcome: { isCorrect: false, correctAnswer: "" },
      state: "plain",
    },
  ])("$name", ({ value, outcome, state }) => {
    expect(choiceRowState(value, "Pablo", outcome)).toBe(state);
  });
});
