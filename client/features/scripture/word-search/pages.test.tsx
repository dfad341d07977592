import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp } from "../../../test-utils/app";

const server = apiServer();

/** Signed out, with the frame's version list and the word-search answers given; records what was asked. */
function bibleServer(
  search: () => Response,
  concordance: (term: string) => Response = () => HttpResponse.json({}),
) {
  const asked: string[] = [];
  server.use(
    http.post(`${API}/api/auth/refresh`, () => HttpResponse.json({ error: "No" }, { status: 401 })),
    http.get(`${API}/api/bible/versions`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/api/bible/search`, ({ request }) => {
      asked.push(new URL(request.url).search);
      return search();
    }),
    http.get(`${API}/api/bible/concordance/:term`, ({ params }) => {
      asked.push(`concordance ${params.term}`);
      return concordance(String(params.term));
    }),
  );
  return asked;
}

/** The headings of the book groups, in the order shown. */
const bookHeadings = () =>
  screen
    .getAllByRole("heading", { level: 2 })
    .map((heading) => heading.textContent)
    .filter((text) => /\(\d+\)$/.test(text ?? ""));

const hit = (bookId: string, bookName: string, chapter: number, verse: number, text: string) => ({
  bookId,
  bookName,
  chapter,
  verse,
  text,
});

describe("Bible search screen", { timeout: 30_000 }, () => {
  it("makes no call without a query", async () => {
    const asked = bibleServer(() => HttpResponse.json({ total: 0, results: [] }));
    renderApp("/bible/search");
    await screen.findByRole("heading", { name: "Resultados para “”" });
    expect(asked).toEqual([]);
  });

  it("groups the hits by book in the server's order and marks the query", async () => {
    const asked = bibleServer(() =>
      HttpResponse.json({
        total: 250,
        results: [
          hit("juan", "Juan", 3, 16, "Porque de tal manera amó Dios al mundo"),
          hit("romanos", "Romanos", 5, 8, "Mas Dios encarece su caridad"),
          hit("juan", "Juan", 4, 24, "Dios es Espíritu"),
        ],
      }),
    );
    renderApp("/bible/search?q=Dios%20al");
    await screen.findByText("250 resultados encontrados");
    expect(asked).toEqual(["?q=Dios%20al&limit=100"]);
    expect(bookHeadings()).toEqual(["Juan (2)", "Romanos (1)"]);
    const first = screen.getByRole("link", { name: /Juan 3:16/ });
    expect(first).toHaveAttribute("href", "/bible/juan/3?verse=16");
    expect(within(first).getByText("Dios al").tagName).toBe("MARK");
  });

  it.each([
    [{ total: 0, results: [] }, "No se encontraron resultados para “zzz”"],
    [{ total: 1, results: [hit("juan", "Juan", 11, 35, "Y lloró Jesús.")] }, "1 resultado encontrado"],
  ])("tells the count (%#)", async (answer, line) => {
    bibleServer(() => HttpResponse.json(answer));
    renderApp(`/bible/search?q=${answer.total === 0 ? "zzz" : "llor%C3%B3"}`);
    await screen.findByText(line);
  });

  it("shows the failure in place of the results", async () => {
    bibleServer(() => HttpResponse.json({ error: "Falla" }, { status: 500 }));
    renderApp("/bible/search?q=(fe)");
    await screen.findByText("Error al realizar la búsqueda", {}, { timeout: 10_000 });
    expect(screen.getByRole("heading", { name: "Resultados para “(fe)”" })).toBeInTheDocument();
  });
});

describe("concordance screen", { timeout: 30_000 }, () => {
  it("looks up a term of two characters or more, and a suggestion at once", async () => {
    const asked = bibleServer(
      () => HttpResponse.json({ total: 0, results: [] }),
      (term) =>
        term === "fe"
          ? HttpResponse.json({
              term: "fe",
              occurrences: 1,
              references: [{ bookId: "hebreos", bookName: "Hebreos", chapter: 11, verse: 1 }],
            })
          : HttpResponse.json({ error: "No se encontró el término." }, { status: 404 }),
    );
    renderApp("/bible/concordance");
    await screen.findByText("Escribe un término para buscar todas sus ocurrencias en la Biblia");
    const pills = ["amor", "gracia", "fe", "esperanza", "paz", "justicia"];
    for (const pill of pills) expect(screen.getByRole("button", { name: pill })).toBeInTheDocument();

    const field = screen.getByPlaceholderText("Buscar término (ej: gracia, amor, fe)...");
    const submit = screen.getByRole("button", { name: "Buscar" });
    await userEvent.type(field, " a ");
    expect(submit).toBeDisabled();
    await userEvent.clear(field);
    await userEvent.type(field, " fe ");
    expect(submit).toBeEnabled();
    await userEvent.click(submit);
    await screen.findByText("1 ocurrencia encontrada");
    expect(screen.getByText("“fe”")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "11:1" })).toHaveAttribute("href", "/bible/hebreos/11?verse=1");
    // Editing the field leaves the results.
    await userEvent.type(field, "lices");
    expect(screen.getByText("1 ocurrencia encontrada")).toBeInTheDocument();

    await userEvent.clear(field);
    await userEvent.type(field, "xyz{Enter}");
    await screen.findByText("No se encontró el término “xyz” en la concordancia", {}, { timeout: 10_000 });
    expect(asked.filter((call) => call.startsWith("concordance"))).toEqual(
      expect.arrayContaining(["concordance fe", "concordance xyz"]),
    );
  });

  it("groups the references by book and counts them", async () => {
    bibleServer(
      () => HttpResponse.json({ total: 0, results: [] }),
      () =>
        HttpResponse.json({
          term: "amor",
          occurrences: 4,
          references: [
            { bookId: "juan", bookName: "Juan", chapter: 13, verse: 34 },
            { bookId: "romanos", bookName: "Romanos", chapter: 5, verse: 5 },
            { bookId: "juan", bookName: "Juan", chapter: 15, verse: 9 },
          ],
        }),
    );
    renderApp("/bible/concordance");
    await userEvent.click(await screen.findByRole("button", { name: "amor" }));
    await screen.findByText("4 ocurrencias encontradas");
    expect(screen.getByPlaceholderText("Buscar término (ej: gracia, amor, fe)...")).toHaveValue("amor");
    const juan = screen.getByRole("region", { name: "Juan (2)" });
    expect(
      within(juan)
        .getAllByRole("link")
        .map((link) => link.textContent),
    ).toEqual(["13:34", "15:9"]);
    expect(bookHeadings()).toEqual(["Juan (2)", "Romanos (1)"]);
  });
});
