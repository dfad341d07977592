import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { record } from "../../../test-utils/requests";
import { answerSong, signedInToWorship, song } from "../testing";

const server = apiServer();

const slides = () =>
  within(screen.getByRole("region", { name: "Vista previa de slides" })).queryAllByRole("button");
const selectedSlide = () => slides().findIndex((slide) => slide.getAttribute("aria-pressed") === "true");

// The whole text changes at once, as a paste over a selection does (brackets are keys to user-event).
function typeLyrics(text: string) {
  fireEvent.change(screen.getByLabelText("Letra"), { target: { value: text } });
}

describe("song editor", { timeout: 30_000 }, () => {
  it("creates a song with chords, previewing its slides, and opens its page", async () => {
    signedInToWorship(server, "contributor");
    const created = record(server, "post", "/api/organizations/o1/worship/songs", () =>
      HttpResponse.json({ data: { id: "nuevo" } }, { status: 201 }),
    );
    answerSong(server, "nuevo", song({ id: "nuevo", title: "Santo" }));
    const { history } = renderApp("/organizations/o1/worship/songs/new");

    expect(await screen.findByRole("heading", { name: "Crear canto" })).toBeInTheDocument();
    expect(screen.getByText("Escribe la letra para ver los slides")).toBeInTheDocument();
    expect(screen.getByText("Separa los slides con una linea en blanco (doble enter)")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Crear canto" }));
    expect(screen.getByText("El titulo es requerido")).toBeInTheDocument();
    expect(created).toHaveLength(0);

    await userEvent.type(screen.getByLabelText("Titulo"), "  Santo  ");
    await userEvent.selectOptions(screen.getByLabelText("Categoria"), "Himno");
    await userEvent.type(screen.getByLabelText("Tempo (BPM)"), "0");
    typeLyrics("\n[G]Santo, [C]santo\n\n\nSeñor\n   \nAmen\n");
    expect(slides().map((slide) => slide.textContent)).toEqual(["1[G]Santo, [C]santo", "2Señor", "3Amen"]);
    expect(selectedSlide()).toBe(0);
    await userEvent.click(slides()[2] as HTMLElement);
    expect(selectedSlide()).toBe(2);
    // Fewer blocks than the selection: the last one is selected.
    typeLyrics("Uno\n\nDos");
    expect(slides()).toHaveLength(2);
    expect(selectedSlide()).toBe(1);
    typeLyrics("\n[G]Santo\n\n");

    await userEvent.click(screen.getByRole("button", { name: "Crear canto" }));
    await waitFor(() => expect(history.location.pathname).toBe("/organizations/o1/worship/songs/nuevo"));
    expect(created[0]?.body).toEqual({
      title: "Santo",
      author: null,
      musicalKey: null,
      tempo: 0,
      category: "hymn",
      notes: null,
      lyrics: "\n[G]Santo\n\n",
    });
  });

  it("edits a song kept in sections, sending its notes back unchanged", async () => {
    signedInToWorship(server, "contributor");
    answerSong(
      server,
      "s2",
      song({
        id: "s2",
        title: "Castillo fuerte",
        tempo: 80,
        notes: "Con fuerza",
        lyrics: "",
        sections: [
          { id: "x1", label: "verse_1", lyrics: "Castillo fuerte" },
          { id: "x2", label: "verse_2", lyrics: "Con furia" },
        ],
      }),
    );
    const saved = record(
      server,
      "patch",
      "/api/organizations/o1/worship/songs/s2",
      () => new HttpResponse(null, { status: 204 }),
    );
    const { history } = renderApp("/organizations/o1/worship/songs/s2/edit");

    expect(await screen.findByLabelText("Letra")).toHaveValue("Castillo fuerte\n\nCon furia");
    expect(screen.getByLabelText("Tempo (BPM)")).toHaveValue(80);
    expect(slides()).toHaveLength(2);
    await userEvent.click(screen.getByRole("button", { name: "Guardar cambios" }));
    await waitFor(() => expect(history.location.pathname).toBe("/organizations/o1/worship/songs/s2"));
    expect(saved[0]?.body).toMatchObject({
      notes: "Con fuerza",
      lyrics: "Castillo fuerte\n\nCon furia",
      tempo: 80,
    });
  });

  it("keeps the form when saving fails, and says when loading failed", async () => {
    signedInToWorship(server, "manager");
    answerSong(server, "s3", null);
    record(server, "patch", "/api/organizations/o1/worship/songs/s3", () =>
      HttpResponse.json({ error: "Fallo" }, { status: 500 }),
    );
    renderApp("/organizations/o1/worship/songs/s3/edit");
    expect(await screen.findByText("No se pudo cargar el canto")).toBeInTheDocument();
    await userEvent.type(screen.getByLabelText("Titulo"), "Nuevo titulo");
    await userEvent.click(screen.getByRole("button", { name: "Guardar cambios" }));
    expect(await screen.findByText("No se pudo guardar el canto")).toBeInTheDocument();
    expect(screen.getByLabelText("Titulo")).toHaveValue("Nuevo titulo");
  });
});
