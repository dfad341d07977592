import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp } from "../../test-utils/app";

const server = apiServer();

const VERSIONS = [
  { id: "rv1909", name: "Reina-Valera 1909", abbreviation: "RV1909" },
  { id: "kjv", name: "King James Version", abbreviation: "KJV" },
];

const chapterOf = (bookName: string, chapter: number, totalChapters: number, prefix = "Texto") => ({
  book: { name: bookName },
  chapter,
  totalChapters,
  verses: [1, 2, 3].map((verse) => ({ verse, text: `${prefix} ${bookName} ${chapter}:${verse}` })),
});

/** Serves the Bible calls and records every path asked for. */
function bibleServer(versions: () => Response) {
  const asked: string[] = [];
  server.use(
    http.post(`${API}/api/auth/refresh`, () =>
      HttpResponse.json({ error: "No autenticado" }, { status: 401 }),
    ),
    http.get(`${API}/api/bible/versions`, () => versions()),
    http.get(`${API}/api/bible/versions/:version/books/:book/chapters/:chapter`, ({ params, request }) => {
      asked.push(new URL(request.url).pathname);
      if (params.book === "judas" && params.chapter !== "1")
        return HttpResponse.json({ error: "Ese capítulo no existe en este libro" }, { status: 404 });
      return HttpResponse.json(
        chapterOf(params.book === "judas" ? "Judas" : "Juan", Number(params.chapter), 21),
      );
    }),
    http.get(`${API}/api/bible/parallel/:book/:chapter`, ({ request }) => {
      asked.push(new URL(request.url).pathname + new URL(request.url).search);
      return HttpResponse.json({ v1: chapterOf("Juan", 3, 21), v2: chapterOf("Juan", 3, 21, "Text") });
    }),
  );
  return asked;
}

function setWideWindow(wide: boolean) {
  window.matchMedia = ((query: string) => ({
    matches: wide,
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
}

afterEach(() => setWideWindow(false));

/** Waits until the reading pane shows a verse with this text. */
async function shown(text: string, timeout = 10_000) {
  await waitFor(
    () => expect(screen.getByRole("region", { name: "Texto del capítulo" })).toHaveTextContent(text),
    {
      timeout,
    },
  );
}

describe("Bible reader", { timeout: 30_000 }, () => {
  it("starts with the server's first version when it lacks the default, and its second for parallel", async () => {
    setWideWindow(true);
    const asked = bibleServer(() => HttpResponse.json({ data: VERSIONS }));
    renderApp("/bible/juan/3");
    await shown("Texto Juan 3:2");
    // Signed out, the reader still sits inside the application frame.
    expect(screen.getByRole("navigation", { name: "Navegación principal" })).toBeInTheDocument();
    expect(asked).toContain("/api/bible/versions/rv1909/books/juan/chapters/3");
    expect(asked.some((path) => path.includes("rvr1960"))).toBe(false);
    expect(
      screen.getByRole("button", { name: "Seleccionar versión de la Biblia: RV1909" }),
    ).toHaveTextContent("RV1909");
    expect(screen.getByTitle("Versión en uso")).toHaveTextContent("RV1909");

    await userEvent.click(screen.getByRole("button", { name: "Modo paralelo" }));
    const column = await screen.findByRole("region", { name: "Versión paralela KJV" });
    expect(column).toHaveTextContent("Text Juan 3:1");
    expect(asked).toContain("/api/bible/parallel/juan/3?v1=rv1909&v2=kjv");
  });

  it("keeps the default id, in upper case, when the version list fails", async () => {
    const asked = bibleServer(() => HttpResponse.json({ error: "Falla" }, { status: 500 }));
    renderApp("/bible/juan/3");
    await shown("Texto Juan 3:1");
    expect(asked).toContain("/api/bible/versions/rvr1960/books/juan/chapters/3");
    const pill = screen.getByRole("button", { name: "Seleccionar versión de la Biblia: RVR1960" });
    expect(pill).toHaveTextContent("RVR1960");
    await userEvent.click(pill);
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("keeps the chosen versions while the pane is away on a narrow window", async () => {
    const asked = bibleServer(() => HttpResponse.json({ data: VERSIONS }));
    renderApp("/bible/juan/3");
    await shown("Texto Juan 3:1");
    await userEvent.click(screen.getByRole("button", { name: /^Seleccionar versión de la Biblia/ }));
    await userEvent.click(screen.getByRole("option", { name: /King James Version/ }));
    await userEvent.click(screen.getByRole("button", { name: "Modo paralelo" }));
    await userEvent.click(
      screen.getAllByRole("button", { name: /^Seleccionar versión de la Biblia/ })[1] as HTMLElement,
    );
    await userEvent.click(screen.getByRole("option", { name: /Reina-Valera 1909/ }));

    const kept = async (chapter: number) => {
      await shown(`Texto Juan ${chapter}:1`);
      expect(asked).toContain(`/api/bible/versions/kjv/books/juan/chapters/${chapter}`);
      expect(screen.getByRole("button", { name: "Modo paralelo" })).toHaveAttribute("aria-pressed", "true");
      expect(
        screen
          .getAllByRole("button", { name: /^Seleccionar versión de la Biblia/ })
          .map((b) => b.textContent),
      ).toEqual(["KJV", "RV1909"]);
    };
    // The "Libros" tab takes the pane away; a chapter picked there brings it back.
    await userEvent.click(screen.getByRole("tab", { name: "Libros" }));
    await userEvent.click(
      within(screen.getByRole("region", { name: "Juan — Capítulos" })).getByRole("button", { name: "4" }),
    );
    await kept(4);
    // A book tile clears the chapter until one is picked.
    await userEvent.click(screen.getByRole("tab", { name: "Libros" }));
    await userEvent.click(screen.getByTitle("Juan"));
    await userEvent.click(
      within(screen.getByRole("region", { name: "Juan — Capítulos" })).getByRole("button", { name: "5" }),
    );
    await kept(5);
  });

  it("picks a version from the pill's list with the keyboard alone", async () => {
    const asked = bibleServer(() => HttpResponse.json({ data: VERSIONS }));
    renderApp("/bible/juan/3");
    await shown("Texto Juan 3:1");
    const pill = screen.getByRole("button", { name: /^Seleccionar versión de la Biblia/ });
    pill.focus();
    await userEvent.keyboard("{ArrowDown}");
    const list = screen.getByRole("listbox", { name: "Versiones de la Biblia" });
    expect(within(list).getByRole("option", { name: /Reina-Valera 1909/ })).toHaveFocus();
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(pill).toHaveFocus();

    await userEvent.keyboard("{Enter}");
    await userEvent.keyboard("{End}");
    expect(screen.getByRole("option", { name: /King James Version/ })).toHaveFocus();
    await userEvent.keyboard("{Home}{ArrowDown}{Enter}");
    expect(screen.queryByRole("listbox")).toBeNull();
    await shown("Texto Juan 3:1");
    await waitFor(() => expect(asked).toContain("/api/bible/versions/kjv/books/juan/chapters/3"));
    expect(screen.getByRole("button", { name: "Seleccionar versión de la Biblia: KJV" })).toBeInTheDocument();
  });

  it("steps chapters within the book only", async () => {
    bibleServer(() => HttpResponse.json({ data: VERSIONS }));
    const first = renderApp("/bible/juan/1");
    await shown("Texto Juan 1:1");
    expect(screen.queryByRole("button", { name: "Capítulo 0" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Capítulo 2" }));
    await shown("Texto Juan 2:1");
    expect(screen.getByRole("button", { name: "Capítulo 1" })).toBeInTheDocument();
    expect(first.history.location.pathname).toBe("/bible/juan/2");
    first.unmount();

    renderApp("/bible/juan/21");
    await shown("Texto Juan 21:1");
    expect(screen.queryByRole("button", { name: "Capítulo 22" })).toBeNull();
  });

  it("shows the chapter error for a chapter the server does not have", async () => {
    bibleServer(() => HttpResponse.json({ data: VERSIONS }));
    renderApp("/bible/judas/5");
    expect(
      await screen.findByText("Error al cargar el capítulo", {}, { timeout: 10_000 }),
    ).toBeInTheDocument();
  });

  it("opens the quick search with Space, but not while typing in the search field", async () => {
    bibleServer(() => HttpResponse.json({ data: VERSIONS }));
    const { history } = renderApp("/bible");
    await screen.findByRole("heading", { name: "Navegación" });
    expect(screen.queryByRole("link", { name: "Colecciones" })).toBeNull();

    await userEvent.type(screen.getByLabelText("Buscar en la Biblia"), "amor de Dios");
    expect(screen.queryByRole("dialog", { name: "Búsqueda rápida" })).toBeNull();

    (document.activeElement as HTMLElement).blur();
    await userEvent.keyboard(" ");
    const dialog = await screen.findByRole("dialog", { name: "Búsqueda rápida" });
    await userEvent.type(within(dialog).getByLabelText("Referencia"), "juan");
    expect(
      within(dialog)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(["JnJuan21 cap.", "1Jn1 Juan5 cap.", "2Jn2 Juan1 cap.", "3Jn3 Juan1 cap."]);
    await userEvent.keyboard("{ArrowDown}{Enter}");
    await waitFor(() => expect(history.location.pathname).toBe("/bible/1-juan/1"));
    await shown("Texto Juan 1:1");
  });
});
