import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import type { Lesson } from "../courses/types";
import { answerGet, course, courseSummary, ORG_API, signedInToSeminary } from "../testing";

const server = apiServer();

const PAGE = "/organizations/o1/seminary/teologia/lessons";

/** The course «teologia» with one module holding `lessons`; the lessons' progress answered with `status`. */
function courseWith(lessons: Lesson[], status = "not_started") {
  answerGet(server, "/courses", [courseSummary({ id: "c1", slug: "teologia", title: "Teologia" })]);
  answerGet(
    server,
    "/courses/c1",
    course({
      id: "c1",
      slug: "teologia",
      title: "Teologia",
      modules: [{ id: "m1", title: "Modulo", lessons }],
    }),
  );
  server.use(
    http.get(`${ORG_API}/lessons/:lessonId/progress`, () =>
      HttpResponse.json({ data: { lastPosition: 0, watchedIntervals: [], watchedSeconds: 0, status } }),
    ),
    // The player's reports; their answer is never read.
    http.post(`${ORG_API}/lessons/:lessonId/progress`, () => HttpResponse.json({ data: null })),
  );
}

function failing(path: string) {
  server.use(http.get(`${ORG_API}${path}`, () => HttpResponse.json({ error: "Fallo" }, { status: 500 })));
}

describe("lesson page", { timeout: 30_000 }, () => {
  it("shows a text lesson with its references as reader links, the completion note and the assistant", async () => {
    signedInToSeminary(server, "member");
    courseWith(
      [
        {
          id: "l1",
          title: "La gracia",
          type: "text",
          description: "Una introduccion",
          content: 'Lee (Juan 3:16) hoy.\n\n<p onclick="x()">Nada mas</p>',
        },
      ],
      "completed",
    );
    renderApp(`${PAGE}/l1`);

    expect(await screen.findByRole("heading", { name: "La gracia", level: 1 })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Volver al curso" })).toHaveAttribute(
      "href",
      "/organizations/o1/seminary/teologia",
    );
    expect(screen.getByText("Una introduccion")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Juan 3:16" })).toHaveAttribute("href", "/bible/juan/3?verse=16");
    expect(screen.getByText("Nada mas")).not.toHaveAttribute("onclick");
    expect(screen.getByText("Leccion completada")).toBeInTheDocument();
    expect(screen.queryByText("El video de esta leccion aun no esta disponible")).toBeNull();

    server.use(
      http.post(`${ORG_API}/ai/conversations`, () =>
        HttpResponse.json({ data: { id: "v1", title: "Nueva conversacion" } }, { status: 201 }),
      ),
    );
    await userEvent.click(screen.getByRole("button", { name: "Preguntar a la IA" }));
    expect(screen.queryByRole("button", { name: "Preguntar a la IA" })).toBeNull();
  });

  it("hides the assistant when the organization has it off; a failed progress read shows no note", async () => {
    signedInToSeminary(server, "member", { seminary: true, aiAssistant: false });
    courseWith([{ id: "l1", title: "La gracia", type: "text", content: "Texto" }]);
    failing("/lessons/l1/progress");
    renderApp(`${PAGE}/l1`);
    expect(await screen.findByText("Texto")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Preguntar a la IA" })).toBeNull();
    expect(screen.queryByText("Leccion completada")).toBeNull();
  });

  it.each([
    ["a quiz", { data: [{ id: "z9", title: "Quiz", status: "published" }] }, 200, "Tomar quiz"],
    ["no quiz", { data: [] }, 200, "El quiz de esta leccion aun no esta disponible"],
    ["a failed list", { error: "Fallo" }, 500, "El quiz de esta leccion aun no esta disponible"],
  ])("a quiz lesson with %s", async (_what, answer, status, shown) => {
    signedInToSeminary(server, "member");
    courseWith([{ id: "l3", title: "Evaluacion", type: "quiz" }]);
    server.use(http.get(`${ORG_API}/quizzes`, () => HttpResponse.json(answer, { status })));
    renderApp(`${PAGE}/l3`);
    expect(await screen.findByText(shown)).toBeInTheDocument();
    if (shown === "Tomar quiz") {
      expect(screen.getByText("Esta leccion incluye un quiz de evaluacion")).toBeInTheDocument();
      expect(screen.getByRole("link", { name: "Tomar quiz" })).toHaveAttribute(
        "href",
        "/organizations/o1/seminary/teologia/quizzes/z9",
      );
    }
  });

  it.each([
    ["an unknown course", "/organizations/o1/seminary/otro/lessons/l1", "Curso no encontrado"],
    ["a lesson not in the course", `${PAGE}/l404`, "Leccion no encontrada"],
  ])("%s shows its error with the way back", async (_what, path, error) => {
    signedInToSeminary(server, "member");
    courseWith([{ id: "l1", title: "La gracia", type: "text" }]);
    renderApp(path);
    expect(await screen.findByText(error)).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Volver al curso" })).toBeInTheDocument();
  });

  it("a course that cannot be read shows the load error", async () => {
    signedInToSeminary(server, "member");
    courseWith([]);
    failing("/courses/c1");
    renderApp(`${PAGE}/l1`);
    expect(
      await screen.findByText("Error al cargar la leccion", {}, { timeout: 10_000 }),
    ).toBeInTheDocument();
  });

  it("plays a YouTube address in the embed, untracked", async () => {
    signedInToSeminary(server, "member");
    courseWith([
      {
        id: "l2",
        title: "Charla",
        type: "video",
        videoProvider: "spaces",
        videoUrl: "https://youtu.be/dQw4w9WgXcQ",
      },
    ]);
    renderApp(`${PAGE}/l2`);
    const embed = await screen.findByTitle("Charla");
    expect(embed).toHaveAttribute("src", "https://www.youtube.com/embed/dQw4w9WgXcQ");
    expect(embed.getAttribute("allow")).toContain("picture-in-picture");
  });

  it("plays an uploaded video from its signed address, with the watched strip", async () => {
    signedInToSeminary(server, "member");
    courseWith([
      {
        id: "l2",
        title: "Clase",
        type: "video",
        videoProvider: "spaces",
        videoUrl: "stored:video",
        videoDuration: 100,
      },
    ]);
    server.use(
      http.get(`${ORG_API}/lessons/l2/progress`, () =>
        HttpResponse.json({
          data: {
            lastPosition: 0,
            watchedIntervals: [
              [0, 10],
              [5, 20],
              [50, 60],
            ],
            watchedSeconds: 30,
            status: "not_started",
          },
        }),
      ),
    );
    answerGet(server, "/courses/c1/lessons/l2/video-url", { url: "http://127.0.0.1:8787/files/clase.mp4" });
    renderApp(`${PAGE}/l2`);
    const video = await screen.findByLabelText("Video de la leccion");
    expect(video).toHaveAttribute("src", "http://127.0.0.1:8787/files/clase.mp4");
    const strip = screen.getByTestId("watched-strip");
    expect(Array.from(strip.children).map((segment) => (segment as HTMLElement).style.cssText)).toEqual([
      "left: 0%; width: 20%;",
      "left: 50%; width: 10%;",
    ]);
  });

  it("an uploaded video whose address cannot be had shows the unavailable box", async () => {
    signedInToSeminary(server, "member");
    courseWith([
      { id: "l2", title: "Clase", type: "video", videoProvider: "spaces", videoUrl: "stored:video" },
    ]);
    failing("/courses/c1/lessons/l2/video-url");
    renderApp(`${PAGE}/l2`);
    expect(await screen.findByText("El video de esta leccion aun no esta disponible")).toBeInTheDocument();
    expect(within(document.body).queryByLabelText("Video de la leccion")).toBeNull();
  });
});
