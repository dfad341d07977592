import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp } from "../../../test-utils/app";
import { signedInWith } from "../../../test-utils/organizations";
import { record } from "../../../test-utils/requests";
import type { Annotation, Collection, CollectionDetail, Highlight } from "./types";

const server = apiServer();

const VERSIONS = [{ id: "rv1909", name: "Reina-Valera 1909", abbreviation: "RV1909" }];
const JOHN_3 = {
  book: { name: "Juan" },
  chapter: 3,
  totalChapters: 21,
  verses: [1, 2, 3].map((verse) => ({ verse, text: `Texto del versículo ${verse}` })),
};
const CHAPTER_API = `${API}/api/bible/books/juan/chapters/3`;

/** The reader's calls, with the marks the server holds (changed by the test's PUT and DELETE). */
function readerServer(marks: { highlights: Highlight[]; annotations: Annotation[] }) {
  const asked: string[] = [];
  server.use(
    http.get(`${API}/api/bible/versions`, () => HttpResponse.json({ data: VERSIONS })),
    http.get(`${API}/api/bible/versions/:version/books/:book/chapters/:chapter`, () =>
      HttpResponse.json(JOHN_3),
    ),
    http.get(`${CHAPTER_API}/highlights`, () => {
      asked.push("highlights");
      return HttpResponse.json({ data: marks.highlights });
    }),
    http.get(`${CHAPTER_API}/annotations`, () => {
      asked.push("annotations");
      return HttpResponse.json({ data: marks.annotations });
    }),
  );
  return asked;
}

const verse = (n: number) =>
  within(screen.getByRole("region", { name: "Texto del capítulo" })).getByText(`Texto del versículo ${n}`);

async function openActions(n: number) {
  await userEvent.click(await waitFor(() => verse(n)));
  return screen.findByRole("dialog", { name: `Acciones para versículo ${n}` });
}

describe("study marks in the reader", { timeout: 30_000 }, () => {
  it("tints and dots the marked verses and changes a highlight through the server", async () => {
    signedInWith(server, () => []);
    const marks = {
      highlights: [{ verse: 2, color: "yellow" }] as Highlight[],
      annotations: [{ verse: 3, content: "Nota" }],
    };
    readerServer(marks);
    const put = record(server, "put", "/api/bible/books/juan/chapters/3/verses/1/highlight", () => {
      marks.highlights = [...marks.highlights, { verse: 1, color: "blue" }];
      return HttpResponse.json({ data: { verse: 1, color: "blue" } });
    });
    renderApp("/bible/juan/3");
    await waitFor(() => expect(verse(2)).toHaveStyle({ backgroundColor: "oklch(97.3% .071 103.193)" }));
    expect(within(verse(3)).getByRole("img", { name: "Tiene anotación" })).toBeInTheDocument();
    expect(verse(1).style.backgroundColor).toBe("");

    // The highlighted verse: its colour ringed and the remove button offered.
    const yellow = await openActions(2);
    expect(within(yellow).getByRole("button", { name: "Resaltar Amarillo" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    expect(within(yellow).getByRole("button", { name: "Quitar resaltado" })).toBeInTheDocument();
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();

    const plain = await openActions(1);
    expect(within(plain).queryByRole("button", { name: "Quitar resaltado" })).toBeNull();
    await userEvent.click(within(plain).getByRole("button", { name: "Resaltar Azul" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    await waitFor(() => expect(verse(1)).toHaveStyle({ backgroundColor: "oklch(93.2% .032 255.585)" }));
    expect(put).toEqual([
      { method: "PUT", path: "/api/bible/books/juan/chapters/3/verses/1/highlight", body: { color: "blue" } },
    ]);
  });

  it("asks for no marks signed out and tells how to get them", async () => {
    server.use(
      http.post(`${API}/api/auth/refresh`, () => HttpResponse.json({ error: "No" }, { status: 401 })),
    );
    const asked = readerServer({ highlights: [{ verse: 1, color: "pink" }], annotations: [] });
    renderApp("/bible/juan/3");
    const actions = await openActions(1);
    expect(actions).toHaveTextContent("Inicia sesión para resaltar, anotar y guardar versículos");
    expect(within(actions).queryAllByRole("button")).toEqual([]);
    expect(screen.queryByText("Mis anotaciones")).toBeNull();
    expect(asked).toEqual([]);
  });

  it("writes an annotation within 5000 characters and lists it under the text", async () => {
    signedInWith(server, () => []);
    const marks = { highlights: [] as Highlight[], annotations: [] as Annotation[] };
    readerServer(marks);
    const saved = record(server, "put", "/api/bible/books/juan/chapters/3/verses/2/annotation", () => {
      marks.annotations = [{ verse: 2, content: "Pensamiento" }];
      return HttpResponse.json({ data: marks.annotations[0] });
    });
    renderApp("/bible/juan/3");
    await userEvent.click(within(await openActions(2)).getByRole("button", { name: "Anotar" }));
    const editor = screen.getByRole("form", { name: "Anotación para versículo 2" });
    const field = within(editor).getByPlaceholderText("Escribe tu anotación...");
    expect(field).toHaveFocus();
    const save = within(editor).getByRole("button", { name: "Guardar" });

    fireEvent.change(field, { target: { value: "   " } });
    expect(save).toBeDisabled();
    fireEvent.change(field, { target: { value: "a".repeat(4901) } });
    const counter = within(editor).getByText("99 caracteres restantes");
    expect(counter).toHaveClass("text-red-700");
    fireEvent.change(field, { target: { value: "a".repeat(5000) } });
    fireEvent.change(field, { target: { value: "a".repeat(5001) } });
    expect(within(editor).getByText("0 caracteres restantes")).toBeInTheDocument();
    expect((field as HTMLTextAreaElement).value).toHaveLength(5000);

    fireEvent.change(field, { target: { value: "  Pensamiento  " } });
    await userEvent.click(save);
    await waitFor(() => expect(screen.queryByRole("form", { name: /Anotación/ })).toBeNull());
    expect(saved.map((request) => request.body)).toEqual([{ content: "Pensamiento" }]);
    const list = screen.getByRole("region", { name: "Mis anotaciones" });
    expect(list).toHaveTextContent("v. 2");
    expect(list).toHaveTextContent("Pensamiento");
  });

  it("keeps the editor open with its text when the save fails", async () => {
    signedInWith(server, () => []);
    readerServer({ highlights: [], annotations: [] });
    server.use(
      http.put(`${CHAPTER_API}/verses/1/annotation`, () =>
        HttpResponse.json({ error: "Falla" }, { status: 500 }),
      ),
    );
    renderApp("/bible/juan/3");
    await userEvent.click(within(await openActions(1)).getByRole("button", { name: "Anotar" }));
    const field = screen.getByPlaceholderText("Escribe tu anotación...");
    await userEvent.type(field, "Texto que se queda");
    await userEvent.click(screen.getByRole("button", { name: "Guardar" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Guardar" })).toBeEnabled());
    expect(field).toHaveValue("Texto que se queda");
  });
});

const collection = (id: string, name: string, description?: string): Collection => ({
  id,
  name,
  createdAt: "2026-03-05T15:04:00Z",
  ...(description === undefined ? {} : { description }),
});

describe("collection screens", { timeout: 30_000 }, () => {
  afterEach(() => vi.restoreAllMocks());

  it("creates a collection with trimmed fields and deletes one only after the question", async () => {
    signedInWith(server, () => []);
    let list = [collection("c1", "Promesas", "Para días malos")];
    server.use(http.get(`${API}/api/bible/collections`, () => HttpResponse.json({ data: list })));
    const created = record(server, "post", "/api/bible/collections", () => {
      list = [collection("c2", "Salmos"), ...list];
      return HttpResponse.json({ data: list[0] }, { status: 201 });
    });
    const deleted = record(server, "delete", "/api/bible/collections/:id", () => {
      list = list.filter((c) => c.id !== "c1");
      return new HttpResponse(null, { status: 204 });
    });
    renderApp("/bible/collections");
    await screen.findByText("Promesas");
    const day = new Intl.DateTimeFormat("es-MX", { dateStyle: "short" }).format(
      new Date("2026-03-05T15:04:00Z"),
    );
    expect(screen.getByText(`Creada el ${day}`)).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Nueva colección" }));
    const create = screen.getByRole("button", { name: "Crear colección" });
    expect(create).toBeDisabled();
    await userEvent.type(screen.getByLabelText("Nombre"), "  Salmos ");
    await userEvent.type(screen.getByLabelText("Descripción (opcional)"), "   ");
    await userEvent.click(create);
    await screen.findByText("Salmos");
    expect(created.map((request) => request.body)).toEqual([{ name: "Salmos" }]);
    expect(screen.getByRole("button", { name: "Nueva colección" })).toBeInTheDocument();

    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    await userEvent.click(screen.getByRole("button", { name: "Eliminar Promesas" }));
    expect(confirm).toHaveBeenLastCalledWith(
      'Eliminar la colección "Promesas"? Esta acción no se puede deshacer.',
    );
    expect(deleted).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Eliminar Promesas" }));
    await waitFor(() => expect(screen.queryByText("Promesas")).toBeNull());
    expect(deleted.map((request) => request.path)).toEqual(["/api/bible/collections/c1"]);
  });

  it("shows the empty state and the list failure with a retry", async () => {
    signedInWith(server, () => []);
    let fail = true;
    server.use(
      http.get(`${API}/api/bible/collections`, () =>
        fail ? HttpResponse.json({ error: "Falla" }, { status: 500 }) : HttpResponse.json({ data: [] }),
      ),
    );
    renderApp("/bible/collections");
    await screen.findByText("No se pudieron cargar las colecciones.", {}, { timeout: 10_000 });
    fail = false;
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    await screen.findByText("Aún no tienes colecciones");
    expect(
      screen.getByText("Crea colecciones para guardar versículos agrupados por temas"),
    ).toBeInTheDocument();
  });

  it("edits a collection, clearing its description, and removes a verse at once", async () => {
    signedInWith(server, () => []);
    let detail: CollectionDetail = {
      name: "Promesas",
      description: "Para días malos",
      verses: [
        { id: "e1", bookId: "juan", chapter: 3, verse: 16, text: "Porque de tal manera", note: "Central" },
        { id: "e2", bookId: "salmos", chapter: 23, verse: 1 },
      ],
    };
    server.use(http.get(`${API}/api/bible/collections/c1`, () => HttpResponse.json({ data: detail })));
    const edits = record(server, "patch", "/api/bible/collections/c1", () => {
      detail = { ...detail, name: "Promesas de Dios", description: undefined };
      return HttpResponse.json({ data: collection("c1", "Promesas de Dios") });
    });
    const removals = record(server, "delete", "/api/bible/collections/c1/verses/:entry", () => {
      detail = { ...detail, verses: detail.verses.slice(1) };
      return new HttpResponse(null, { status: 204 });
    });
    renderApp("/bible/collections/c1");
    await screen.findByRole("heading", { name: "Promesas" });
    const link = screen.getByRole("link", { name: "juan 3:16" });
    expect(link).toHaveAttribute("href", "/bible/juan/3?verse=16");
    expect(screen.getByText("Central")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Editar" }));
    await userEvent.clear(screen.getByLabelText("Nombre"));
    await userEvent.type(screen.getByLabelText("Nombre"), "Promesas de Dios");
    await userEvent.clear(screen.getByPlaceholderText("Descripción (opcional)"));
    await userEvent.click(screen.getByRole("button", { name: "Guardar" }));
    await screen.findByRole("heading", { name: "Promesas de Dios" });
    expect(edits.map((request) => request.body)).toEqual([{ name: "Promesas de Dios" }]);
    expect(screen.queryByText("Para días malos")).toBeNull();

    await userEvent.click(screen.getAllByRole("button", { name: "Quitar versículo" })[0] as HTMLElement);
    await waitFor(() => expect(screen.queryByRole("link", { name: "juan 3:16" })).toBeNull());
    expect(removals.map((request) => request.path)).toEqual(["/api/bible/collections/c1/verses/e1"]);
  });

  it("opens the collection screen, not the reader, for /bible/collections/{id}", async () => {
    signedInWith(server, () => []);
    server.use(
      http.get(`${API}/api/bible/collections/abc`, () => HttpResponse.json({ error: "No" }, { status: 404 })),
    );
    renderApp("/bible/collections/abc");
    await screen.findByText("Error al cargar la colección", {}, { timeout: 10_000 });
  });
});
