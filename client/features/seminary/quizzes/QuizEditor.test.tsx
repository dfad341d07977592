import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { deferred, record } from "../../../test-utils/requests";
import { answerGet, ORG_API, question, quiz, signedInToSeminary } from "../testing";
import type { QuizResults } from "./types";

const server = apiServer();
const QUIZ = "/api/organizations/o1/quizzes/z1";

// Authors receive the expected answers and explanations.
const AUTHORED = quiz({
  questions: [
    question({
      id: "q1",
      type: "multiple_choice",
      question: "¿Quien escribio Romanos?",
      options: ["Pedro", "Pablo"],
      answer: "Pablo",
      explanation: "Romanos 1:1",
      points: 2,
    }),
    question({ id: "q2", type: "true_false", question: "Jesus nacio en Belen", answer: "true", points: 1 }),
  ],
});

async function openEditor() {
  answerGet(server, "/quizzes/z1", AUTHORED);
  renderApp("/organizations/o1/seminary/teologia/quizzes/z1/edit");
  return screen.findByRole("region", { name: "Editar cuestionario" });
}

describe("quiz editor", { timeout: 30_000 }, () => {
  it("saves the quiz's fields, and hides the success note at the next change", async () => {
    signedInToSeminary(server, "contributor");
    const saves = record(server, "patch", QUIZ, () => HttpResponse.json({ data: null }));
    const card = within(await openEditor());
    expect(card.getByText("Borrador", { selector: "span" })).toBeInTheDocument();
    await userEvent.clear(card.getByLabelText("Titulo"));
    await userEvent.type(card.getByLabelText("Titulo"), "Quiz final");
    await userEvent.clear(card.getByLabelText("Descripcion"));
    await userEvent.selectOptions(card.getByLabelText("Estado"), "archived");
    await userEvent.clear(card.getByLabelText("Puntaje minimo para aprobar (%)"));
    await userEvent.type(card.getByLabelText("Puntaje minimo para aprobar (%)"), "80");
    await userEvent.click(card.getByRole("button", { name: "Guardar datos del cuestionario" }));
    expect(await card.findByText("Cambios guardados correctamente")).toBeInTheDocument();
    expect(saves.map((s) => s.body)).toEqual([
      { title: "Quiz final", description: null, status: "archived", passingScore: 80 },
    ]);
    expect(card.getByText("Archivado", { selector: "span" })).toBeInTheDocument();
    await userEvent.type(card.getByLabelText("Titulo"), "!");
    expect(card.queryByText("Cambios guardados correctamente")).toBeNull();
  });

  it("refuses a passing score out of range without calling the server", async () => {
    signedInToSeminary(server, "contributor");
    const saves = record(server, "patch", QUIZ, () => HttpResponse.json({ data: null }));
    const card = within(await openEditor());
    await userEvent.clear(card.getByLabelText("Puntaje minimo para aprobar (%)"));
    await userEvent.type(card.getByLabelText("Puntaje minimo para aprobar (%)"), "101");
    await userEvent.click(card.getByRole("button", { name: "Guardar datos del cuestionario" }));
    expect(card.getByRole("alert")).toHaveTextContent("Ingresa un numero entero entre 0 y 100");
    expect(saves).toHaveLength(0);
  });

  it("publishes after confirmation: the button goes and a later save keeps the quiz published", async () => {
    signedInToSeminary(server, "contributor");
    const gate = deferred();
    const patches = record(server, "patch", QUIZ, async () => {
      await gate.promise;
      return HttpResponse.json({ data: null });
    });
    const card = within(await openEditor());
    // Choosing "Publicado" without saving leaves the button.
    await userEvent.selectOptions(card.getByLabelText("Estado"), "published");
    expect(card.getByRole("button", { name: "Publicar cuestionario" })).toBeInTheDocument();
    await userEvent.selectOptions(card.getByLabelText("Estado"), "draft");

    await userEvent.click(card.getByRole("button", { name: "Publicar cuestionario" }));
    const dialog = screen.getByRole("dialog", { name: "Publicar cuestionario" });
    expect(dialog).toHaveTextContent(
      "Una vez publicado, los estudiantes podran acceder a este cuestionario. Asegurate de haber revisado todas las preguntas antes de continuar.",
    );
    await userEvent.click(within(dialog).getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(patches).toHaveLength(0);

    await userEvent.click(card.getByRole("button", { name: "Publicar cuestionario" }));
    await userEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Publicar" }));
    await waitFor(() =>
      expect(card.getByRole("button", { name: "Guardar datos del cuestionario" })).toBeDisabled(),
    );
    gate.release();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(card.queryByRole("button", { name: "Publicar cuestionario" })).toBeNull();
    expect(card.getByText("Publicado", { selector: "span" })).toBeInTheDocument();
    expect(card.getByLabelText("Estado")).toHaveValue("published");

    await userEvent.click(card.getByRole("button", { name: "Guardar datos del cuestionario" }));
    await card.findByText("Cambios guardados correctamente");
    expect(patches.map((p) => p.body)).toEqual([
      { status: "published" },
      {
        title: "Quiz: Introduccion",
        description: "Repaso de la leccion",
        status: "published",
        passingScore: 70,
      },
    ]);
  });

  it("deletes after confirmation and shows the note in place of the editor", async () => {
    signedInToSeminary(server, "manager");
    const deletions = record(server, "delete", QUIZ, () => new HttpResponse(null, { status: 204 }));
    const card = within(await openEditor());
    await userEvent.click(card.getByRole("button", { name: "Eliminar cuestionario" }));
    const dialog = screen.getByRole("dialog", { name: "Eliminar cuestionario" });
    expect(dialog).toHaveTextContent(
      "Esta accion no se puede deshacer. Se eliminaran todas las preguntas y los intentos de los estudiantes asociados a este cuestionario.",
    );
    await userEvent.click(within(dialog).getByRole("button", { name: "Eliminar" }));
    const note = await screen.findByRole("alert");
    expect(note).toHaveTextContent("Eliminado");
    expect(note).toHaveTextContent("Cuestionario eliminado correctamente");
    expect(screen.queryByRole("region", { name: "Editar cuestionario" })).toBeNull();
    expect(deletions).toHaveLength(1);
  });

  it("a refused deletion closes the dialog and tells the server's reason", async () => {
    signedInToSeminary(server, "contributor");
    record(server, "delete", QUIZ, () =>
      HttpResponse.json({ error: "Necesitas el rol manager" }, { status: 403 }),
    );
    const card = within(await openEditor());
    await userEvent.click(card.getByRole("button", { name: "Eliminar cuestionario" }));
    await userEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Eliminar" }));
    expect(await card.findByRole("alert")).toHaveTextContent("Necesitas el rol manager");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(card.getByLabelText("Titulo")).toHaveValue("Quiz: Introduccion");
  });

  it("edits a question and saves it whole, an emptied explanation as null", async () => {
    signedInToSeminary(server, "contributor");
    const saves = record(server, "patch", `${QUIZ}/questions/q1`, () => HttpResponse.json({ data: null }));
    await openEditor();
    expect(screen.getByRole("heading", { name: "Preguntas (2)" })).toBeInTheDocument();
    const first = within(screen.getByRole("group", { name: "Pregunta 1" }));
    expect(first.getByText("Opcion multiple")).toBeInTheDocument();
    expect(
      within(screen.getByRole("group", { name: "Pregunta 2" })).getByLabelText("Respuesta correcta"),
    ).toHaveValue("true");
    await userEvent.clear(first.getByLabelText("Opcion B"));
    await userEvent.type(first.getByLabelText("Opcion B"), "Pablo de Tarso");
    await userEvent.clear(first.getByLabelText("Respuesta correcta"));
    await userEvent.type(first.getByLabelText("Respuesta correcta"), "Pablo de Tarso");
    await userEvent.clear(first.getByLabelText("Puntos"));
    await userEvent.type(first.getByLabelText("Puntos"), "3");
    await userEvent.clear(first.getByLabelText("Explicacion"));
    await userEvent.click(first.getByRole("button", { name: "Guardar pregunta 1" }));
    expect(await first.findByText("Pregunta guardada correctamente")).toBeInTheDocument();
    expect(saves.map((s) => s.body)).toEqual([
      {
        question: "¿Quien escribio Romanos?",
        options: ["Pedro", "Pablo de Tarso"],
        answer: "Pablo de Tarso",
        explanation: null,
        points: 3,
      },
    ]);
    await userEvent.type(first.getByLabelText("Texto de la pregunta"), "?");
    expect(first.queryByText("Pregunta guardada correctamente")).toBeNull();
  });

  it("says when a quiz has no questions", async () => {
    signedInToSeminary(server, "contributor");
    answerGet(server, "/quizzes/z1", quiz({ questions: [] }));
    renderApp("/organizations/o1/seminary/teologia/quizzes/z1/edit");
    expect(await screen.findByText("Este cuestionario no tiene preguntas todavia.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Preguntas (0)" })).toBeInTheDocument();
  });
});

describe("quiz results", { timeout: 30_000 }, () => {
  const RESULTS: QuizResults = {
    quiz: { title: "Quiz: Introduccion" },
    stats: { totalAttempts: 2, passedCount: 1, averageScore: 65 },
    attempts: [
      {
        id: "a1",
        user: { firstName: "Mateo", lastName: "Rivas" },
        startedAt: "2026-03-05T15:04:00Z",
        totalScore: 8,
        maxScore: 10,
        percentage: 80,
        passed: true,
      },
      {
        id: "a2",
        user: null,
        startedAt: "2026-03-06T10:00:00Z",
        totalScore: 5,
        maxScore: 10,
        percentage: 50,
        passed: false,
      },
    ],
  };

  it("shows the figures and every attempt in server order", async () => {
    signedInToSeminary(server, "contributor");
    answerGet(server, "/quizzes/z1/results", RESULTS);
    renderApp("/organizations/o1/seminary/teologia/quizzes/z1/results");
    expect(
      await screen.findByRole("heading", { name: "Resultados: Quiz: Introduccion" }),
    ).toBeInTheDocument();
    expect(screen.getByText("Intentos totales").nextSibling).toHaveTextContent("2");
    expect(screen.getByText("Aprobados").nextSibling).toHaveTextContent("1");
    expect(screen.getByText("Promedio").nextSibling).toHaveTextContent("65%");
    const rows = within(screen.getByRole("region", { name: "Detalle de intentos" })).getAllByRole("listitem");
    expect(rows.map((row) => row.getAttribute("aria-label"))).toEqual(["Mateo Rivas", "Estudiante"]);
    expect(rows[0]).toHaveTextContent("8/10 (80%)");
    expect(rows[0]).toHaveTextContent("Aprobado");
    expect(rows[0]).toHaveTextContent(
      new Date("2026-03-05T15:04:00Z").toLocaleString("es-MX", { dateStyle: "short", timeStyle: "short" }),
    );
    expect(rows[1]).toHaveTextContent("No aprobado");
  });

  it.each([
    {
      name: "no attempts",
      answer: () => HttpResponse.json({ data: { ...RESULTS, attempts: [] } }),
      text: "Aun no hay intentos registrados",
    },
    {
      name: "an empty answer",
      answer: () => HttpResponse.json({ data: null }),
      text: "No se encontraron resultados",
    },
    {
      name: "a refusal with the server's sentence",
      answer: () =>
        HttpResponse.json({ error: "Solo los autores del curso ven los resultados" }, { status: 403 }),
      text: "Solo los autores del curso ven los resultados",
    },
    {
      name: "a failure without an answer",
      answer: () => HttpResponse.error(),
      text: "Error al cargar los resultados",
    },
  ])("$name: «$text»", async ({ answer, text }) => {
    signedInToSeminary(server, "contributor");
    server.use(http.get(`${ORG_API}/quizzes/z1/results`, answer));
    renderApp("/organizations/o1/seminary/teologia/quizzes/z1/results");
    expect(await screen.findByText(text, {}, { timeout: 8000 })).toBeInTheDocument();
  });
});
