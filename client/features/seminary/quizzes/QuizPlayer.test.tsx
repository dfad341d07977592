import { focusManager, onlineManager } from "@tanstack/react-query";
import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { deferred, record } from "../../../test-utils/requests";
import { answerGet, ORG_API, quiz, signedInToSeminary } from "../testing";
import type { AttemptResult, Quiz } from "./types";

const server = apiServer();
const ATTEMPTS = "/api/organizations/o1/quizzes/z1/attempts";

// Learners never receive the expected answers.
function learnerQuiz(overrides: Partial<Quiz> = {}) {
  answerGet(server, "/quizzes/z1", quiz({ status: "published", ...overrides }));
}

/** Answers every read of the quiz with `answer`, counting them. */
function quizReads(answer: () => Response) {
  const reads = { count: 0 };
  server.use(
    http.get(`${ORG_API}/quizzes/z1`, () => {
      reads.count += 1;
      return answer();
    }),
  );
  return reads;
}

function attemptAnswering(result: AttemptResult | (() => Response | Promise<Response>)) {
  return record(
    server,
    "post",
    ATTEMPTS,
    typeof result === "function" ? result : () => HttpResponse.json({ data: result }),
  );
}

const RESULT: AttemptResult = {
  percentage: 38,
  passed: false,
  totalScore: 3,
  maxScore: 8,
  answers: [
    { questionId: "q1", answer: "Pedro", isCorrect: false },
    { questionId: "q3", answer: "Hechos", isCorrect: false, feedback: "Hechos no es un evangelio" },
    { questionId: "q2", answer: "true", isCorrect: true },
  ],
};

async function openQuiz() {
  renderApp("/organizations/o1/seminary/teologia/quizzes/z1");
  return screen.findByRole("list", { name: "Preguntas" });
}

const questionCard = (list: HTMLElement, index: number) =>
  within(within(list).getAllByRole("listitem")[index] as HTMLElement);

describe("taking a quiz", { timeout: 30_000 }, () => {
  it("counts answers, sends them in first-answer order and shows the result and its review", async () => {
    signedInToSeminary(server);
    learnerQuiz();
    const sent = attemptAnswering(RESULT);
    const list = await openQuiz();

    expect(screen.getByRole("link", { name: "Volver al curso" })).toHaveAttribute(
      "href",
      "/organizations/o1/seminary/teologia",
    );
    expect(screen.getByRole("heading", { name: "Quiz: Introduccion" })).toBeInTheDocument();
    expect(screen.queryByRole("timer")).toBeNull();
    expect(screen.getByText("70%")).toBeInTheDocument();
    expect(questionCard(list, 0).getByRole("img", { name: "1 punto" })).toHaveTextContent("1 pt");
    expect(questionCard(list, 1).getByRole("img", { name: "5 puntos" })).toHaveTextContent("5 pts");
    expect(
      questionCard(list, 1)
        .getAllByRole("radio")
        .map((r) => r.closest("label")?.textContent),
    ).toEqual(["Verdadero", "Falso"]);
    const button = screen.getByRole("button", { name: "Enviar respuestas del cuestionario" });
    expect(button).toBeDisabled();
    expect(screen.getByText("Faltan 3 preguntas por responder")).toBeInTheDocument();

    await userEvent.click(questionCard(list, 0).getByLabelText("Pedro"));
    expect(screen.getByText("Faltan 2 preguntas por responder")).toBeInTheDocument();
    expect(screen.getByText("1/3")).toBeInTheDocument();
    expect(button).toBeEnabled();
    await userEvent.type(questionCard(list, 2).getByLabelText("Tu respuesta"), "  Hechos ");
    await userEvent.click(questionCard(list, 1).getByLabelText("Verdadero"));
    await userEvent.click(questionCard(list, 0).getByLabelText("Pablo"));
    await userEvent.click(questionCard(list, 0).getByLabelText("Pedro"));
    expect(screen.getByText("Todas las preguntas respondidas")).toBeInTheDocument();
    await userEvent.click(button);

    const results = await screen.findByRole("region", { name: "Resultados del cuestionario" });
    expect(sent.map((request) => request.body)).toEqual([
      {
        answers: [
          { questionId: "q1", answer: "Pedro" },
          { questionId: "q3", answer: "  Hechos " },
          { questionId: "q2", answer: "true" },
        ],
      },
    ]);
    expect(within(results).getByText("38%")).toBeInTheDocument();
    expect(within(results).getByText("No aprobado")).toBeInTheDocument();
    expect(within(results).getByText("3/8")).toBeInTheDocument();
    expect(within(results).getByText("1/3")).toBeInTheDocument();

    const review = screen.getByRole("list", { name: "Revision de respuestas" });
    expect(screen.queryByRole("list", { name: "Preguntas" })).toBeNull();
    expect(questionCard(review, 0).getByLabelText("Pedro")).toBeChecked();
    expect(questionCard(review, 0).getByLabelText("Pedro")).toBeDisabled();
    expect(questionCard(review, 0).getByText("Incorrecto")).toBeInTheDocument();
    expect(questionCard(review, 1).getByText("Correcto")).toBeInTheDocument();
    // The review shows the answer as the server stored it.
    expect(questionCard(review, 2).getByLabelText("Tu respuesta")).toHaveValue("Hechos");
    expect(questionCard(review, 2).getByText("Hechos no es un evangelio")).toBeInTheDocument();
    // The result carries no correct answers: the review shows none.
    expect(within(review).queryByText(/Respuesta correcta/)).toBeNull();
  });

  it("keeps the answers after a failed submission, and sends again", async () => {
    signedInToSeminary(server);
    learnerQuiz();
    let calls = 0;
    const sent = attemptAnswering(() => {
      calls += 1;
      return calls === 1
        ? HttpResponse.json({ error: "La pregunta no existe" }, { status: 400 })
        : HttpResponse.json({ data: { ...RESULT, answers: [], passed: true, percentage: 100 } });
    });
    const list = await openQuiz();
    await userEvent.click(questionCard(list, 1).getByLabelText("Falso"));
    await userEvent.click(screen.getByRole("button", { name: "Enviar respuestas del cuestionario" }));
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Error al enviar");
    expect(alert).toHaveTextContent("La pregunta no existe");
    expect(questionCard(list, 1).getByLabelText("Falso")).toBeChecked();
    await userEvent.click(screen.getByRole("button", { name: "Enviar respuestas del cuestionario" }));
    expect(await screen.findByText("Aprobado")).toBeInTheDocument();
    expect(sent.map((request) => request.body)).toEqual([
      { answers: [{ questionId: "q2", answer: "false" }] },
      { answers: [{ questionId: "q2", answer: "false" }] },
    ]);
  });

  it("shows the load error after one read: the read is never retried", async () => {
    signedInToSeminary(server);
    const reads = quizReads(() =>
      HttpResponse.json({ error: "Cuestionario no encontrado" }, { status: 404 }),
    );
    renderApp("/organizations/o1/seminary/teologia/quizzes/z1");
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Error");
    expect(alert).toHaveTextContent("Cuestionario no encontrado");
    expect(reads.count).toBe(1);
  });

  describe("behind the learner's back", () => {
    afterEach(() => {
      focusManager.setFocused(undefined);
      onlineManager.setOnline(true);
    });

    it("never reads the quiz again: not on focus, nor on reconnecting, nor after sending", async () => {
      signedInToSeminary(server);
      const reads = quizReads(() =>
        HttpResponse.json({ data: quiz({ status: "published", timeLimit: 30 }) }),
      );
      const sent = attemptAnswering(RESULT);
      const list = await openQuiz();
      act(() => {
        focusManager.setFocused(false);
        focusManager.setFocused(true);
        onlineManager.setOnline(false);
        onlineManager.setOnline(true);
      });
      await userEvent.click(questionCard(list, 1).getByLabelText("Verdadero"));
      await userEvent.click(screen.getByRole("button", { name: "Enviar respuestas del cuestionario" }));
      // The attempt's round trip comes after any read the events above would have started.
      await screen.findByRole("region", { name: "Resultados del cuestionario" });
      expect(sent).toHaveLength(1);
      expect(reads.count).toBe(1);
    });
  });
});

describe("the countdown", { timeout: 30_000 }, () => {
  // Only the one-second ticks are faked: the screen's loading and the fake server keep real time.
  beforeEach(() => vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] }));
  afterEach(() => vi.useRealTimers());

  const tick = (seconds: number) => act(() => vi.advanceTimersByTime(seconds * 1000));
  const timer = () => screen.getByRole("timer");

  it("starts a 1-minute quiz at 01:00 in red and submits it once by itself at 00:00, with no answer", async () => {
    signedInToSeminary(server);
    learnerQuiz({ timeLimit: 1 });
    const sent = attemptAnswering({ ...RESULT, answers: [], percentage: 0, totalScore: 0 });
    await openQuiz();
    expect(timer()).toHaveAccessibleName("Tiempo restante: 01:00");
    expect(timer()).toHaveClass("bg-red-600");
    tick(59);
    expect(timer()).toHaveAccessibleName("Tiempo restante: 00:01");
    expect(sent).toHaveLength(0);
    tick(1);
    await screen.findByRole("region", { name: "Resultados del cuestionario" });
    tick(5);
    expect(sent.map((request) => request.body)).toEqual([{ answers: [] }]);
  });

  it("turns red at one minute left, pauses while submitting, and stops once the result is shown", async () => {
    signedInToSeminary(server);
    learnerQuiz({ timeLimit: 90 });
    const gate = deferred();
    const sent = attemptAnswering(async () => {
      await gate.promise;
      return HttpResponse.json({ data: RESULT });
    });
    const list = await openQuiz();
    expect(timer()).toHaveAccessibleName("Tiempo restante: 90:00");
    expect(timer()).not.toHaveClass("bg-red-600");
    tick(90 * 60 - 61);
    expect(timer()).toHaveAccessibleName("Tiempo restante: 01:01");
    expect(timer()).not.toHaveClass("bg-red-600");
    tick(1);
    expect(timer()).toHaveClass("bg-red-600");

    await userEvent.click(questionCard(list, 0).getByLabelText("Juan"));
    await userEvent.click(screen.getByRole("button", { name: "Enviar respuestas del cuestionario" }));
    await waitFor(() => expect(sent).toHaveLength(1));
    tick(120);
    expect(timer()).toHaveAccessibleName("Tiempo restante: 01:00");
    gate.release();
    await screen.findByRole("region", { name: "Resultados del cuestionario" });
    tick(120);
    expect(sent).toHaveLength(1);
  });

  it("lets the learner send again by hand when the automatic submission fails", async () => {
    signedInToSeminary(server);
    learnerQuiz({ timeLimit: 1 });
    let calls = 0;
    const sent = attemptAnswering(() => {
      calls += 1;
      return calls === 1
        ? HttpResponse.json({ error: "El tiempo para responder este cuestionario termino" }, { status: 409 })
        : HttpResponse.json({ data: RESULT });
    });
    const list = await openQuiz();
    await userEvent.click(questionCard(list, 1).getByLabelText("Verdadero"));
    tick(60);
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "El tiempo para responder este cuestionario termino",
    );
    tick(10);
    expect(sent).toHaveLength(1);
    expect(timer()).toHaveAccessibleName("Tiempo restante: 00:00");
    await userEvent.click(screen.getByRole("button", { name: "Enviar respuestas del cuestionario" }));
    await screen.findByRole("region", { name: "Resultados del cuestionario" });
    expect(sent.map((request) => request.body)).toEqual([
      { answers: [{ questionId: "q2", answer: "true" }] },
      { answers: [{ questionId: "q2", answer: "true" }] },
    ]);
  });
});
