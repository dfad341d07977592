import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { courseSummary, ORG_API, signedInToSeminary } from "../testing";
import type { CourseSummary } from "./types";

const server = apiServer();

const ALL = [
  courseSummary({
    id: "c1",
    slug: "fe-y-obras",
    title: "Fe y obras",
    description: "Santiago capitulo 2",
    enrollmentCount: 1,
    isEnrolled: true,
  }),
  courseSummary({ id: "c2", slug: "teologia", title: "Teología", status: "draft", enrollmentCount: 2 }),
  courseSummary({ id: "c3", slug: "historia", title: "Historia", status: "archived" }),
];

/** Answers each list by its query string and counts how often each was asked for. */
function courseLists(lists: Record<string, CourseSummary[] | "fail">) {
  const asked: string[] = [];
  server.use(
    http.get(`${ORG_API}/courses`, ({ request }) => {
      const query = new URL(request.url).search;
      asked.push(query);
      const answer = lists[query];
      if (answer === undefined || answer === "fail")
        return HttpResponse.json({ error: "Fallo del servidor" }, { status: 500 });
      return HttpResponse.json({ data: answer });
    }),
  );
  return asked;
}

const courseCard = (title: string) =>
  within(screen.getByRole("list", { name: "Cursos" })).getByRole("link", { name: new RegExp(`^${title}`) });

describe("course list", { timeout: 30_000 }, () => {
  it("shows a member every course with its badges and counts, and their own on the second tab", async () => {
    signedInToSeminary(server, "member");
    const asked = courseLists({ "": ALL, "?enrolled=true": [ALL[0] as CourseSummary] });
    renderApp("/organizations/o1/seminary");
    expect(await screen.findByRole("heading", { name: "Cursos" })).toBeInTheDocument();
    await screen.findByRole("list", { name: "Cursos" });
    expect(screen.queryByRole("link", { name: "Crear curso" })).toBeNull();
    expect(screen.getByRole("tab", { name: "Todos" })).toHaveAttribute("aria-selected", "true");

    const faith = courseCard("Fe y obras");
    expect(faith).toHaveAttribute("href", "/organizations/o1/seminary/fe-y-obras");
    expect(within(faith).getByText("Matriculado")).toBeInTheDocument();
    expect(within(faith).getByText("1 matriculado")).toBeInTheDocument();
    expect(within(faith).getByText("Santiago capitulo 2")).toBeInTheDocument();
    expect(within(faith).getByText("Lucía Torres")).toBeInTheDocument();
    expect(within(courseCard("Teología")).getByText("Borrador")).toBeInTheDocument();
    expect(within(courseCard("Teología")).getByText("2 matriculados")).toBeInTheDocument();
    expect(within(courseCard("Historia")).getByText("Archivado")).toBeInTheDocument();
    expect(within(courseCard("Historia")).queryByText(/matriculado/)).toBeNull();

    await userEvent.click(screen.getByRole("tab", { name: "Mis cursos" }));
    await waitFor(() =>
      expect(within(screen.getByRole("list", { name: "Cursos" })).getAllByRole("link")).toHaveLength(1),
    );
    // Back to the first tab: read again from the server.
    await userEvent.click(screen.getByRole("tab", { name: "Todos" }));
    await waitFor(() => expect(asked).toEqual(["", "?enrolled=true", ""]));
    expect(await screen.findAllByRole("link", { name: /Historia/ })).toHaveLength(1);
  });

  it("gives authors their tabs, the create button and their own empty texts", async () => {
    signedInToSeminary(server, "contributor");
    const asked = courseLists({ "": [], "?instructor=me": [] });
    renderApp("/organizations/o1/seminary");
    expect(await screen.findByText("No hay cursos disponibles")).toBeInTheDocument();
    expect(screen.getByText("Crea tu primer curso para comenzar")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Crear curso" })).toHaveAttribute(
      "href",
      "/organizations/o1/seminary/new",
    );
    expect(screen.getByRole("tab", { name: "Todos los cursos" })).toBeInTheDocument();
    // The arrow keys move between the tabs.
    screen.getByRole("tab", { name: "Todos los cursos" }).focus();
    await userEvent.keyboard("{ArrowRight}");
    expect(screen.getByRole("tab", { name: "Mis cursos" })).toHaveFocus();
    expect(await screen.findByText("No has creado cursos aun")).toBeInTheDocument();
    expect(asked).toEqual(["", "?instructor=me"]);
  });

  it("filters as the user types, without folding accents, and says what found nothing", async () => {
    signedInToSeminary(server, "member");
    courseLists({ "": ALL });
    renderApp("/organizations/o1/seminary");
    await screen.findByRole("list", { name: "Cursos" });
    const search = screen.getByLabelText("Buscar");
    expect(search).toHaveAttribute("placeholder", "Buscar cursos...");
    await userEvent.type(search, "FE");
    expect(within(screen.getByRole("list", { name: "Cursos" })).getAllByRole("link")).toHaveLength(1);
    await userEvent.clear(search);
    await userEvent.type(search, "teologia");
    expect(screen.queryByRole("list", { name: "Cursos" })).toBeNull();
    expect(screen.getByText('No se encontraron cursos con "teologia"')).toBeInTheDocument();
  });

  it("shows a list that failed to load as an empty one", async () => {
    signedInToSeminary(server, "member");
    courseLists({ "": "fail", "?enrolled=true": "fail" });
    renderApp("/organizations/o1/seminary");
    expect(await screen.findByText("No hay cursos disponibles", {}, { timeout: 8000 })).toBeInTheDocument();
    expect(screen.queryByRole("alert")).toBeNull();
    await userEvent.click(screen.getByRole("tab", { name: "Mis cursos" }));
    expect(
      await screen.findByText("No estas matriculado en ningun curso", {}, { timeout: 8000 }),
    ).toBeInTheDocument();
  });

  it("sends a member of an organization without the seminary to the dashboard", async () => {
    signedInToSeminary(server, "member", { seminary: false, aiAssistant: true });
    const { history } = renderApp("/organizations/o1/seminary");
    await waitFor(() => expect(history.location.pathname).toBe("/dashboard"));
  });
});
