import type { Locator, Page } from "playwright-core";
import { vi } from "vitest";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { DEMO_PASSWORD as PASSWORD, seedDemo, signInThroughForm } from "../harness/demo";
import { expect, test } from "../harness/fixtures";

// The demo seed gives an organization a published course with text lessons and a published timed
// quiz; the journeys find them through the real calls instead of knowing their names.
const PEOPLE = [
  "ana@demo.orvanta.test",
  "carlos@demo.orvanta.test",
  "lucia@demo.orvanta.test",
  "mateo@demo.orvanta.test",
  "elena@demo.orvanta.test",
];
const AUTHOR_ROLES = ["contributor", "manager", "admin"];
const JOURNEY_TIMEOUT = 240_000;
const STEP_TIMEOUT = 30_000;
// The assistant searches every lesson and the whole Bible before it answers.
const ANSWER_TIMEOUT = 90_000;

interface Org {
  id: string;
  role: string;
  enabledFeatures: Record<string, boolean> | null;
}
interface Summary {
  id: string;
  slug: string;
  title: string;
  status: string;
  isEnrolled: boolean;
}
interface Lesson {
  id: string;
  title: string;
  type: string;
}
interface Course {
  id: string;
  slug: string;
  title: string;
  modules: { lessons: Lesson[] }[];
}
interface QuizRecord {
  id: string;
  title: string;
  status: string;
  timeLimit: number | null;
  questions: { id: string }[];
}
interface Person {
  email: string;
  token: string;
  name: string;
  role: string;
}

/** A small client of the real server for setting the scene and checking what was stored. */
class Api {
  constructor(
    private readonly base: string,
    private readonly token: string,
  ) {}

  static async login(base: string, email: string): Promise<Api> {
    const answer = await fetch(`${base}/api/auth/login`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email, password: PASSWORD }),
    });
    expect(answer.status).toBe(200);
    return new Api(base, ((await answer.json()) as { data: { accessToken: string } }).data.accessToken);
  }

  get accessToken() {
    return this.token;
  }

  async call(method: string, path: string, body?: unknown): Promise<Response> {
    return fetch(`${this.base}${path}`, {
      method,
      headers: {
        Authorization: `Bearer ${this.token}`,
        ...(body === undefined ? {} : { "Content-Type": "application/json" }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  }

  async get<T>(path: string): Promise<T> {
    const answer = await this.call("GET", path);
    expect(answer.status, `GET ${path}`).toBe(200);
    return ((await answer.json()) as { data: T }).data;
  }
}

interface Scene {
  orgId: string;
  course: Course;
  /** The text lessons: the assistant's questions name one of them. */
  textLessons: Lesson[];
  quiz: QuizRecord;
  /** Not an author there: a learner. */
  learner: Person;
  /** Manager or admin there: may delete quizzes and switch features. */
  author: Person;
  admin: Person;
}

async function person(base: string, email: string, orgId: string): Promise<Person> {
  const api = await Api.login(base, email);
  const me = await api.get<{ firstName: string; lastName: string }>("/api/users/me");
  const orgs = await api.get<Org[]>("/api/organizations");
  return {
    email,
    token: api.accessToken,
    name: `${me.firstName} ${me.lastName}`,
    role: orgs.find((org) => org.id === orgId)?.role ?? "",
  };
}

/** The first of `people` not enrolled in the course, as their own course list tells. */
async function firstNotEnrolled(base: string, people: Person[], orgId: string, courseId: string) {
  for (const who of people) {
    const courses = await new Api(base, who.token).get<Summary[]>(`/api/organizations/${orgId}/courses`);
    if (courses.some((c) => c.id === courseId && !c.isEnrolled)) return who;
  }
  return undefined;
}

/** Finds the seeded course and timed quiz, and who plays which part in their organization. */
async function findScene(base: string): Promise<Scene> {
  const carlos = await Api.login(base, "carlos@demo.orvanta.test");
  for (const org of await carlos.get<Org[]>("/api/organizations")) {
    const path = `/api/organizations/${org.id}`;
    for (const summary of await carlos.get<Summary[]>(`${path}/courses`)) {
      if (summary.status !== "published") continue;
      const course = await carlos.get<Course>(`${path}/courses/${summary.id}`);
      const lessons = course.modules.flatMap((module) => module.lessons);
      for (const lesson of lessons.filter((l) => l.type === "quiz")) {
        const quizzes = await carlos.get<QuizRecord[]>(`${path}/quizzes?lessonId=${lesson.id}`);
        const timed = quizzes.find((q) => q.status === "published" && q.timeLimit !== null);
        if (!timed) continue;
        const people = await Promise.all(PEOPLE.map((email) => person(base, email, org.id)));
        const members = people.filter((p) => p.role !== "");
        const learners = members.filter((p) => !AUTHOR_ROLES.includes(p.role));
        const learner = (await firstNotEnrolled(base, learners, org.id, course.id)) ?? learners[0];
        const author = members.find((p) => p.role === "manager" || p.role === "admin");
        const admin = members.find((p) => p.role === "admin");
        if (!learner || !author || !admin)
          throw new Error("the demo organization lacks a learner or an author");
        return {
          orgId: org.id,
          course,
          textLessons: lessons.filter((l) => l.type === "text"),
          quiz: timed,
          learner,
          author,
          admin,
        };
      }
    }
  }
  throw new Error("the demo seed has no published course with a published timed quiz");
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });
const main = (page: Page) => page.getByRole("main");
const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

function clock(seconds: number): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(Math.floor(seconds / 60))}:${pad(seconds % 60)}`;
}

/**
 * With the page's clock held by the test, the screens only move when time is let go: lets it go
 * in small steps until `locator` shows.
 */
async function advanceUntilVisible(page: Page, locator: Locator) {
  for (let step = 0; step < 300; step++) {
    if (await locator.isVisible()) return;
    await page.clock.runFor(100);
  }
  await locator.waitFor({ timeout: 1 });
}

test("a member searches the courses, opens one and enrols, still enrolled after a reload", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  const { course } = scene;
  await signInThroughForm(page, server.url, scene.learner.email, { orgId: scene.orgId });

  await nav(page).getByRole("button", { name: "Seminario" }).click();
  await nav(page).locator(`a[href="/organizations/${scene.orgId}/seminary"]`).click();
  await page.waitForURL(`**/organizations/${scene.orgId}/seminary`);
  const list = main(page).getByRole("list", { name: "Cursos" });
  const card = list.getByRole("link", { name: new RegExp(`^${escaped(course.title)}`) });
  await card.waitFor();
  await expectAccessibleInEveryAppearance(page, "Cursos", () => card.waitFor());

  // The search keeps the course whatever the case of the text typed.
  const search = main(page).getByLabel("Buscar");
  await search.fill(course.title.slice(0, 4).toUpperCase());
  await card.waitFor();
  await search.fill("zzzz-ningun-curso");
  await main(page).getByText('No se encontraron cursos con "zzzz-ningun-curso"').waitFor();
  await expectAccessible(page, "Cursos sin resultados");
  await search.fill("");

  await card.click();
  await page.waitForURL(`**/organizations/${scene.orgId}/seminary/${course.slug}`);
  await main(page).getByRole("heading", { name: course.title, level: 1 }).waitFor();
  const contents = page.getByRole("complementary", { name: "Contenido del curso" });
  const firstLesson = course.modules.flatMap((m) => m.lessons)[0];
  if (firstLesson) await contents.getByRole("link", { name: firstLesson.title }).first().waitFor();
  await expectAccessible(page, "Curso");

  const enrolled = main(page).getByText("Matriculado", { exact: true });
  const enrol = main(page).getByRole("button", { name: "Matricularme" });
  await enrol.click();
  await enrolled.waitFor();
  expect(await enrol.count()).toBe(0);
  await expectAccessible(page, "Curso matriculado");
  await page.reload();
  await main(page).getByRole("heading", { name: course.title, level: 1 }).waitFor();
  await enrolled.waitFor();
  expect(await enrol.count()).toBe(0);
});

test("a learner answers a timed quiz against the clock, sends it and reviews it; at 00:00 it sends itself", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  await signInThroughForm(page, server.url, scene.learner.email, { orgId: scene.orgId });
  const address = `${server.url}/organizations/${scene.orgId}/seminary/${scene.course.slug}/quizzes/${scene.quiz.id}`;
  const limit = (scene.quiz.timeLimit ?? 0) * 60;

  await page.clock.install();
  await page.goto(address);
  const timer = page.getByRole("timer");
  await advanceUntilVisible(page, timer);
  expect(await timer.getAttribute("aria-label")).toBe(`Tiempo restante: ${clock(limit)}`);
  await page.clock.runFor(5_000);
  expect(await timer.getAttribute("aria-label")).toBe(`Tiempo restante: ${clock(limit - 5)}`);

  const questions = main(page).getByRole("list", { name: "Preguntas" }).getByRole("listitem");
  const count = await questions.count();
  expect(count).toBeGreaterThan(0);
  for (let index = 0; index < count; index++) {
    const question = questions.nth(index);
    if ((await question.getByRole("radio").count()) > 0) await question.getByRole("radio").first().check();
    else await question.getByLabel("Tu respuesta").fill("Juan");
  }
  await advanceUntilVisible(page, main(page).getByText("Todas las preguntas respondidas"));
  await expectAccessible(page, "Cuestionario en curso");

  await main(page).getByRole("button", { name: "Enviar respuestas del cuestionario" }).click();
  const results = main(page).getByRole("region", { name: "Resultados del cuestionario" });
  await advanceUntilVisible(page, results);
  expect(await results.textContent()).toMatch(/Aprobado|No aprobado/);
  const review = main(page).getByRole("list", { name: "Revision de respuestas" });
  expect(await review.getByRole("listitem").count()).toBe(count);
  expect(await review.getByText(/^(Correcto|Incorrecto)$/).count()).toBe(count);
  // The result carries no correct answers, so the review shows none.
  expect(await review.getByText(/Respuesta correcta/).count()).toBe(0);
  await expectAccessible(page, "Resultado del cuestionario");

  // Opening it again starts a new attempt; left alone, it sends itself once time is up.
  await page.goto(address);
  await advanceUntilVisible(page, timer);
  expect(await timer.getAttribute("aria-label")).toBe(`Tiempo restante: ${clock(limit)}`);
  await page.clock.runFor(limit * 1000);
  await advanceUntilVisible(page, results);
  expect(await results.textContent()).toContain(`0/${count}`);
});

/** Asks `question` in the open pane and waits for the assistant's answer with its sources. */
async function ask(page: Page, question: string) {
  const pane = main(page).getByRole("log", { name: "Mensajes" });
  await main(page).getByPlaceholder("Escribe tu pregunta...").fill(question);
  await main(page).getByRole("button", { name: "Enviar", exact: true }).click();
  await pane.getByText(question).waitFor();
  await pane.getByText(/Fuentes:/).waitFor({ timeout: ANSWER_TIMEOUT });
}

const usageBadge = (page: Page) =>
  page
    .getByRole("complementary", { name: "Conversaciones" })
    .getByRole("img", { name: /consultas IA restantes de/ });

async function usedQueries(page: Page): Promise<number> {
  const text = (await usageBadge(page).textContent()) ?? "";
  const used = /^(\d+)\//.exec(text)?.[1];
  if (used === undefined) throw new Error(`unexpected usage badge: ${text}`);
  return Number(used);
}

test("both assistant pages: a new conversation, a question on a lesson answered with its sources, the badge, deletion", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  const lesson = scene.textLessons[0];
  if (!lesson) throw new Error("the demo course has no text lesson");
  const panel = page.getByRole("complementary", { name: "Conversaciones" });
  await signInThroughForm(page, server.url, scene.learner.email, { orgId: scene.orgId });

  // The seminary's assistant, from the "Seminario" section.
  await nav(page).getByRole("button", { name: "Seminario" }).click();
  await nav(page).locator(`a[href="/organizations/${scene.orgId}/seminary/ai"]`).click();
  await main(page)
    .getByText(/Inicia una nueva conversacion para preguntar/)
    .waitFor();
  await usageBadge(page).waitFor();
  await expectAccessible(page, "Asistente del seminario");
  await main(page).getByRole("button", { name: "Nueva conversacion" }).click();
  await main(page).getByText("Escribe un mensaje para comenzar").waitFor();
  await ask(page, `¿Que ensena la leccion ${lesson.title}?`);
  await expectAccessible(page, "Asistente del seminario con respuesta");
  const seminaryRows = panel.getByRole("listitem");
  expect(await seminaryRows.count()).toBe(1);
  await seminaryRows.first().hover();
  await seminaryRows.first().getByRole("button", { name: "Eliminar conversacion" }).click();
  await main(page).getByRole("button", { name: "Nueva conversacion" }).waitFor();
  await vi.waitFor(async () => expect(await panel.getByRole("listitem").count()).toBe(0), {
    timeout: STEP_TIMEOUT,
  });

  // The general assistant, from its own sidebar entry; its badge follows every answer.
  await nav(page).locator(`a[href="/organizations/${scene.orgId}/ai-chat"]`).click();
  await main(page)
    .getByText(/Inicia una conversación para preguntar sobre la Biblia/)
    .waitFor();
  await usageBadge(page).waitFor();
  await expectAccessible(page, "Asistente IA");
  // The badge may first show the count cached before the seminary page's question: wait for the server's.
  const before = (
    await new Api(server.url, scene.learner.token).get<{ used: number }>(
      `/api/organizations/${scene.orgId}/ai/usage`,
    )
  ).used;
  await vi.waitFor(async () => expect(await usedQueries(page)).toBe(before), { timeout: STEP_TIMEOUT });
  await main(page).getByRole("button", { name: "Nueva conversación" }).click();
  await main(page).getByText("Escribe un mensaje para comenzar").waitFor();
  await ask(page, `Resume la leccion ${lesson.title}`);
  await vi.waitFor(async () => expect(await usedQueries(page)).toBe(before + 1), { timeout: STEP_TIMEOUT });
  await expectAccessible(page, "Asistente IA con respuesta");
  const rows = panel.getByRole("listitem");
  await rows.first().hover();
  await rows.first().getByRole("button", { name: "Eliminar conversación" }).click();
  await main(page).getByRole("button", { name: "Nueva conversación" }).waitFor();
});

test("without the assistant feature both of its entries go and its pages send the user home", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  const admin = new Api(server.url, scene.admin.token);
  const org = (await admin.get<Org[]>("/api/organizations")).find((o) => o.id === scene.orgId);
  const features = { ...(org?.enabledFeatures ?? {}) };
  const switchAssistant = async (on: boolean) => {
    const answer = await admin.call("PATCH", `/api/organizations/${scene.orgId}/features`, {
      ...features,
      aiAssistant: on,
    });
    expect(answer.status).toBeLessThan(300);
  };

  await switchAssistant(false);
  try {
    await signInThroughForm(page, server.url, scene.learner.email, { orgId: scene.orgId });
    await nav(page).getByRole("button", { name: "Seminario" }).click();
    await nav(page).locator(`a[href="/organizations/${scene.orgId}/seminary"]`).waitFor();
    expect(await nav(page).locator(`a[href="/organizations/${scene.orgId}/seminary/ai"]`).count()).toBe(0);
    expect(await nav(page).locator(`a[href="/organizations/${scene.orgId}/ai-chat"]`).count()).toBe(0);
    for (const path of ["seminary/ai", "ai-chat"]) {
      await page.goto(`${server.url}/organizations/${scene.orgId}/${path}`);
      await page.waitForURL("**/dashboard");
    }
  } finally {
    await switchAssistant(true);
  }
});

// Last: it deletes the seeded quiz the journeys above take.
test("an author saves and publishes a quiz, reads its results and deletes it", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  const quizPath = `/api/organizations/${scene.orgId}/quizzes/${scene.quiz.id}`;
  // One attempt to read: the learner opens the quiz and sends it unanswered.
  const learner = new Api(server.url, scene.learner.token);
  await learner.get(quizPath);
  expect((await learner.call("POST", `${quizPath}/attempts`, { answers: [] })).status).toBeLessThan(300);

  await signInThroughForm(page, server.url, scene.author.email, { orgId: scene.orgId });
  const base = `${server.url}/organizations/${scene.orgId}/seminary/${scene.course.slug}/quizzes/${scene.quiz.id}`;
  await page.goto(`${base}/edit`);
  const editor = main(page).getByRole("region", { name: "Editar cuestionario" });
  const title = editor.getByLabel("Titulo");
  await vi.waitFor(async () => expect(await title.inputValue()).toBe(scene.quiz.title), {
    timeout: STEP_TIMEOUT,
  });
  await expectAccessible(page, "Editor de cuestionario");

  // Saved back to a draft, the quiz can be published again.
  const renamed = `${scene.quiz.title} (revisado)`;
  await title.fill(renamed);
  await editor.getByLabel("Estado").selectOption("draft");
  await editor.getByRole("button", { name: "Guardar datos del cuestionario" }).click();
  await editor.getByText("Cambios guardados correctamente").waitFor();
  await editor.getByText("Borrador", { exact: true }).first().waitFor();
  const publish = editor.getByRole("button", { name: "Publicar cuestionario" });
  await publish.click();
  const dialog = page.getByRole("dialog", { name: "Publicar cuestionario" });
  await dialog.waitFor();
  await expectAccessible(page, "Confirmar publicacion");
  await dialog.getByRole("button", { name: "Publicar", exact: true }).click();
  await dialog.waitFor({ state: "detached" });
  await publish.waitFor({ state: "detached" });
  expect(await editor.getByLabel("Estado").inputValue()).toBe("published");

  const first = main(page).getByRole("group", { name: "Pregunta 1" });
  await first.getByLabel("Puntos").fill("3");
  await first.getByRole("button", { name: "Guardar pregunta 1" }).click();
  await first.getByText("Pregunta guardada correctamente").waitFor();
  await expectAccessible(page, "Editor de cuestionario guardado");

  const stored = await new Api(server.url, scene.author.token).get<
    QuizRecord & { questions: { points: number }[] }
  >(quizPath);
  expect(stored.title).toBe(renamed);
  expect(stored.status).toBe("published");
  expect(stored.questions[0]?.points).toBe(3);

  await page.goto(`${base}/results`);
  await main(page)
    .getByRole("heading", { name: `Resultados: ${renamed}` })
    .waitFor();
  const attempts = main(page).getByRole("region", { name: "Detalle de intentos" });
  await attempts.getByRole("listitem", { name: scene.learner.name }).first().waitFor();
  await expectAccessible(page, "Resultados del cuestionario");

  await page.goto(`${base}/edit`);
  await editor.getByRole("button", { name: "Eliminar cuestionario" }).click();
  const removal = page.getByRole("dialog", { name: "Eliminar cuestionario" });
  await removal.getByRole("button", { name: "Eliminar", exact: true }).click();
  await main(page).getByText("Cuestionario eliminado correctamente").waitFor();
  await expectAccessible(page, "Cuestionario eliminado");
  expect((await new Api(server.url, scene.author.token).call("GET", quizPath)).status).toBe(404);
});
