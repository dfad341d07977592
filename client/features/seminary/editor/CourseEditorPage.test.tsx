import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { record } from "../../../test-utils/requests";
import { answerGet, course, courseSummary, ORG_API, signedInToSeminary } from "../testing";

const server = apiServer();

const SAVED = course({
  id: "c1",
  slug: "fe",
  title: "Fe",
  modules: [
    {
      id: "m1",
      title: "Uno",
      lessons: [
        { id: "l1", title: "Clase", type: "video", videoProvider: "spaces" },
        { id: "l2", title: "Examen", type: "quiz" },
      ],
    },
  ],
});

function savedCourse() {
  answerGet(server, "/courses", [courseSummary({ id: "c1", slug: "fe", title: "Fe" })]);
  answerGet(server, "/courses/c1", SAVED);
}

describe("course editor", { timeout: 30_000 }, () => {
  it("creates a course with a module and a lesson, the slug following the title, then opens it", async () => {
    signedInToSeminary(server, "contributor");
    answerGet(server, "/courses", []);
    const courses = record(server, "post", "/api/organizations/o1/courses", () =>
      HttpResponse.json({ data: { id: "c9", slug: "fe-y-obras-2" } }, { status: 201 }),
    );
    const modules = record(server, "post", "/api/organizations/o1/courses/c9/modules", () =>
      HttpResponse.json({ data: { id: "m9" } }, { status: 201 }),
    );
    const lessons = record(server, "post", "/api/organizations/o1/courses/c9/modules/m9/lessons", () =>
      HttpResponse.json({ data: { id: "l9" } }, { status: 201 }),
    );
    const { history } = renderApp("/organizations/o1/seminary/new");
    await screen.findByRole("heading", { name: "Nuevo curso" });
    await userEvent.type(screen.getAllByLabelText("Titulo")[0] as HTMLElement, "Fe y Obras 2");
    expect(screen.getByLabelText("Slug (URL)")).toHaveValue("fe-y-obras-2");

    await userEvent.click(screen.getByRole("button", { name: "Agregar modulo" }));
    const module = screen.getByRole("group", { name: "Modulo 1" });
    await userEvent.type(within(module).getByLabelText("Titulo del modulo"), "Santiago");
    await userEvent.click(within(module).getByRole("button", { name: "Agregar leccion" }));
    const lesson = within(module).getByRole("group", { name: "Leccion 1" });
    expect(within(lesson).getByRole("radio", { name: "YouTube" })).not.toBeChecked();
    expect(within(lesson).getByRole("radio", { name: "Subir video" })).not.toBeChecked();
    await userEvent.click(within(lesson).getByRole("radio", { name: "Subir video" }));
    expect(
      within(lesson).getByText("Guarda el curso primero para poder subir un video."),
    ).toBeInTheDocument();
    await userEvent.type(within(lesson).getByLabelText("Titulo"), "Fe viva");

    await userEvent.click(screen.getByRole("button", { name: "Crear curso" }));
    await waitFor(() => expect(history.location.pathname).toBe("/organizations/o1/seminary/fe-y-obras-2"));
    expect(courses.map((c) => c.body)).toEqual([
      { title: "Fe y Obras 2", slug: "fe-y-obras-2", status: "draft" },
    ]);
    expect(modules.map((c) => c.body)).toEqual([{ title: "Santiago", sortOrder: 0 }]);
    expect(lessons.map((c) => c.body)).toEqual([
      { title: "Fe viva", type: "video", sortOrder: 0, videoProvider: "spaces" },
    ]);
  });

  it("edits a course: the slug stays, a failed save shows the server's sentence", async () => {
    signedInToSeminary(server, "contributor");
    savedCourse();
    server.use(
      http.patch(`${ORG_API}/courses/c1`, () =>
        HttpResponse.json({ error: "El titulo es requerido" }, { status: 400 }),
      ),
    );
    renderApp("/organizations/o1/seminary/fe/edit");
    await screen.findByRole("heading", { name: "Editar curso" });
    expect(screen.getByLabelText("Slug (URL)")).toBeDisabled();
    await userEvent.clear(screen.getAllByLabelText("Titulo")[0] as HTMLElement);
    expect(screen.getByLabelText("Slug (URL)")).toHaveValue("fe");
    await userEvent.click(screen.getByRole("button", { name: "Guardar cambios" }));
    expect(await screen.findByText("El titulo es requerido")).toBeInTheDocument();
  });

  it("an unknown course shows its error over the empty form", async () => {
    signedInToSeminary(server, "contributor");
    savedCourse();
    renderApp("/organizations/o1/seminary/otro/edit");
    expect(await screen.findByText("Curso no encontrado")).toBeInTheDocument();
    expect(screen.getByLabelText("Titulo")).toHaveValue("");
  });

  it.each([
    [403, "Error al subir: 403"],
    [204, "Video subido correctamente."],
  ])("uploads a lesson's video straight to the storage; answered %s", async (status, shown) => {
    signedInToSeminary(server, "contributor");
    savedCourse();
    const forms = record(server, "post", "/api/organizations/o1/courses/c1/lessons/l1/video/upload-url", () =>
      HttpResponse.json({ data: { url: "http://storage.test/upload", fields: { key: "k1", policy: "p" } } }),
    );
    server.use(http.post("http://storage.test/upload", () => new HttpResponse(null, { status })));
    const { container } = renderApp("/organizations/o1/seminary/fe/edit");
    const lesson = await screen.findByRole("group", { name: "Leccion 1" });
    expect(within(lesson).getByText("Arrastra un archivo de video aqui")).toBeInTheDocument();
    const chooser = container.querySelector<HTMLInputElement>('input[type="file"]');
    if (!chooser) throw new Error("no file chooser");
    expect(chooser).toHaveAttribute("accept", "video/*");
    await userEvent.upload(chooser, new File(["video"], "clase.mp4", { type: "video/mp4" }));
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(forms.map((f) => f.body)).toEqual([{ fileName: "clase.mp4" }]);
  });

  it("generates a saved quiz lesson's quiz, then offers its editor", async () => {
    signedInToSeminary(server, "contributor");
    savedCourse();
    record(server, "post", "/api/organizations/o1/quizzes/generate", () =>
      HttpResponse.json({ data: { id: "z7" } }, { status: 201 }),
    );
    renderApp("/organizations/o1/seminary/fe/edit");
    const lesson = await screen.findByRole("group", { name: "Leccion 2" });
    await userEvent.click(within(lesson).getByRole("button", { name: "Generar quiz con IA" }));
    expect(await within(lesson).findByRole("link", { name: "Editar quiz" })).toHaveAttribute(
      "href",
      "/organizations/o1/seminary/fe/quizzes/z7/edit",
    );
  });
});
