import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { deferred, record } from "../../../test-utils/requests";
import { answerGet, course, courseSummary, ORG_API, signedInToSeminary } from "../testing";
import type { Course } from "./types";

const server = apiServer();

const TEOLOGIA = course({
  id: "c1",
  slug: "teologia",
  title: "Teologia basica",
  description: "Un recorrido por las doctrinas",
  modules: [
    {
      id: "m1",
      title: "Modulo 1: Dios",
      description: "Quien es Dios",
      lessons: [
        { id: "l1", title: "La Trinidad", type: "video" },
        { id: "l2", title: "Los atributos", type: "text" },
        { id: "l3", title: "Evaluacion", type: "quiz" },
      ],
    },
    { id: "m2", title: "Modulo 2: Vacio", lessons: [] },
  ],
});

function courseAt(slug: string, found: Course, enrollment: "none" | "enrolled" | "fail" = "none") {
  answerGet(server, "/courses", [
    courseSummary({ id: "other", slug: `${slug}-2`, title: "Otro" }),
    courseSummary({ id: found.id, slug, title: found.title, status: found.status }),
  ]);
  answerGet(server, `/courses/${found.id}`, found);
  server.use(
    http.get(`${ORG_API}/courses/${found.id}/enrollment`, () =>
      enrollment === "fail"
        ? HttpResponse.json({ error: "Fallo" }, { status: 500 })
        : HttpResponse.json({ data: enrollment === "enrolled" ? { id: "e1" } : null }),
    ),
  );
}

const header = () => screen.getByRole("heading", { level: 1 }).parentElement?.parentElement as HTMLElement;

describe("course page", { timeout: 30_000 }, () => {
  it("shows the course, its modules and the side panel, and enrols once on request", async () => {
    signedInToSeminary(server, "member");
    courseAt("teologia", TEOLOGIA);
    const gate = deferred();
    const enrolments = record(server, "post", "/api/organizations/o1/courses/c1/enroll", async () => {
      await gate.promise;
      return HttpResponse.json({ data: { id: "e1" } }, { status: 201 });
    });
    renderApp("/organizations/o1/seminary/teologia");

    expect(await screen.findByRole("heading", { name: "Teologia basica", level: 1 })).toBeInTheDocument();
    expect(screen.getByText("Instructor: Lucía Torres")).toBeInTheDocument();
    expect(screen.getByText("Un recorrido por las doctrinas")).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Editar" })).toBeNull();

    const first = screen.getByRole("region", { name: "Modulo 1: Dios" });
    expect(within(first).getByText("Quien es Dios")).toBeInTheDocument();
    expect(
      within(first)
        .getAllByRole("link")
        .map((link) => link.getAttribute("href")),
    ).toEqual([
      "/organizations/o1/seminary/teologia/lessons/l1",
      "/organizations/o1/seminary/teologia/lessons/l2",
      "/organizations/o1/seminary/teologia/lessons/l3",
    ]);
    expect(
      within(screen.getByRole("region", { name: "Modulo 2: Vacio" })).queryAllByRole("link"),
    ).toHaveLength(0);

    const panel = screen.getByRole("complementary", { name: "Contenido del curso" });
    expect(within(panel).getByText("Modulo 2: Vacio")).toBeInTheDocument();
    expect(within(panel).getByRole("link", { name: "Los atributos" })).toHaveAttribute(
      "href",
      "/organizations/o1/seminary/teologia/lessons/l2",
    );

    const enrol = screen.getByRole("button", { name: "Matricularme" });
    await userEvent.click(enrol);
    await waitFor(() => expect(enrol).toBeDisabled());
    gate.release();
    expect(await within(header()).findByText("Matriculado")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Matricularme" })).toBeNull();
    expect(enrolments).toHaveLength(1);
  });

  it.each([
    { name: "enrolled", status: "published", enrollment: "enrolled", button: false, badge: true },
    { name: "a draft", status: "draft", enrollment: "none", button: false, badge: false },
    { name: "an archived course", status: "archived", enrollment: "none", button: false, badge: false },
    // A failed check counts as not enrolled.
    { name: "a failed enrolment check", status: "published", enrollment: "fail", button: true, badge: false },
  ] as const)("$name: button $button, badge $badge", async ({ status, enrollment, button, badge }) => {
    signedInToSeminary(server, "member");
    courseAt("teologia", { ...TEOLOGIA, status }, enrollment);
    renderApp("/organizations/o1/seminary/teologia");
    await screen.findByRole("heading", { name: "Teologia basica", level: 1 });
    expect(screen.queryByRole("button", { name: "Matricularme" }) !== null).toBe(button);
    expect(within(header()).queryByText("Matriculado") !== null).toBe(badge);
  });

  it("gives authors the edit link and says when a course has no content", async () => {
    signedInToSeminary(server, "manager");
    courseAt("vacio", course({ id: "c9", slug: "vacio", title: "Curso vacio" }));
    renderApp("/organizations/o1/seminary/vacio");
    expect(await screen.findByText("Este curso aun no tiene contenido")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Editar" })).toHaveAttribute(
      "href",
      "/organizations/o1/seminary/vacio/edit",
    );
  });

  it.each([
    {
      name: "an unknown slug",
      setUp: () =>
        answerGet(server, "/courses", [courseSummary({ id: "c1", slug: "teologia-2", title: "T" })]),
      text: "Curso no encontrado",
    },
    {
      name: "a failed course read",
      setUp: () => {
        answerGet(server, "/courses", [courseSummary({ id: "c1", slug: "teologia", title: "T" })]);
        server.use(
          http.get(`${ORG_API}/courses/c1`, () => HttpResponse.json({ error: "No" }, { status: 500 })),
          http.get(`${ORG_API}/courses/c1/enrollment`, () => HttpResponse.json({ data: null })),
        );
      },
      text: "Error al cargar el curso",
    },
  ])("$name replaces the page with its error", async ({ setUp, text }) => {
    signedInToSeminary(server, "member");
    setUp();
    renderApp("/organizations/o1/seminary/teologia");
    expect(await screen.findByRole("alert", {}, { timeout: 8000 })).toHaveTextContent(text);
    expect(screen.queryByRole("complementary", { name: "Contenido del curso" })).toBeNull();
  });

  it.each([
    {
      answer: () => HttpResponse.json({ error: "El curso no esta publicado" }, { status: 409 }),
      text: "El curso no esta publicado",
    },
    { answer: () => HttpResponse.error(), text: "Error al matricularse" },
  ])("a failed enrolment replaces the page with «$text»", async ({ answer, text }) => {
    signedInToSeminary(server, "member");
    courseAt("teologia", TEOLOGIA);
    record(server, "post", "/api/organizations/o1/courses/c1/enroll", answer);
    renderApp("/organizations/o1/seminary/teologia");
    await userEvent.click(await screen.findByRole("button", { name: "Matricularme" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(screen.queryByRole("heading", { name: "Teologia basica" })).toBeNull();
  });

  it("opens the assistant at /seminary/ai, never a course of that slug", async () => {
    signedInToSeminary(server, "member");
    const lists = record(server, "post", "/api/never", () => HttpResponse.json({}));
    server.use(
      http.get(`${ORG_API}/courses`, () => {
        lists.push({ method: "GET", path: "/courses", body: undefined });
        return HttpResponse.json({ data: [] });
      }),
    );
    answerGet(server, "/ai/conversations", []);
    answerGet(server, "/ai/usage", { used: 1, limit: 10, remaining: 9 });
    renderApp("/organizations/o1/seminary/ai");
    expect(await screen.findByRole("link", { name: "Volver al seminario" })).toBeInTheDocument();
    expect(lists).toEqual([]);
  });
});
