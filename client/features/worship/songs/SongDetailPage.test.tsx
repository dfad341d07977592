import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse } from "msw";
import { apiServer, renderApp } from "../../../test-utils/app";
import { deferred, record } from "../../../test-utils/requests";
import { answerSong, answerSongList, signedInToWorship, song } from "../testing";

const server = apiServer();

const SANTO = song({
  id: "s1",
  title: "Santo, Santo, Santo",
  author: "Reginald Heber",
  musicalKey: "D",
  tempo: 72,
  category: "hymn",
  notes: "De pie",
  lyrics: "[D]Santo, santo\n\nSeñor omnipotente",
});

const SECTIONED = song({
  id: "s2",
  title: "Castillo fuerte",
  category: "himno antiguo",
  tempo: 0,
  sections: [
    { id: "x1", label: "verse_1", lyrics: "Castillo fuerte\nes nuestro Dios" },
    { id: "x2", label: "final", lyrics: "Amen" },
  ],
});

describe("song page", { timeout: 30_000 }, () => {
  it("shows the song's facts, notes and lyrics", async () => {
    signedInToWorship(server, "viewer");
    answerSong(server, "s1", SANTO);
    renderApp("/organizations/o1/worship/songs/s1");

    expect(await screen.findByRole("heading", { name: "Santo, Santo, Santo", level: 1 })).toBeInTheDocument();
    expect(screen.getByText("Reginald Heber")).toBeInTheDocument();
    expect(screen.getByText("Himno")).toBeInTheDocument();
    expect(screen.getByText("Tonalidad: D")).toBeInTheDocument();
    expect(screen.getByText("72 BPM")).toBeInTheDocument();
    expect(screen.getByText("De pie")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Letra" })).toBeInTheDocument();
    expect(screen.getByText(/Señor omnipotente/)).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Proyectar" })).toHaveAttribute(
      "href",
      "/organizations/o1/worship/project",
    );
    expect(screen.getByRole("link", { name: "Volver a canciones" })).toHaveAttribute(
      "href",
      "/organizations/o1/worship",
    );
  });

  it("shows the sections of a song without lyrics, with captions or raw labels", async () => {
    signedInToWorship(server, "member");
    answerSong(server, "s2", SECTIONED);
    renderApp("/organizations/o1/worship/songs/s2");

    expect(await screen.findByText("Verso 1")).toBeInTheDocument();
    expect(screen.getByText("final")).toBeInTheDocument();
    expect(screen.getByText("himno antiguo")).toBeInTheDocument();
    expect(screen.queryByText(/BPM/)).not.toBeInTheDocument();
    expect(screen.queryByText("Notas")).not.toBeInTheDocument();
  });

  it("says so when the song cannot be loaded", async () => {
    signedInToWorship(server, "member");
    answerSong(server, "nada", null);
    renderApp("/organizations/o1/worship/songs/nada");
    expect(await screen.findByText("Canto no encontrado")).toBeInTheDocument();
  });

  it.each([
    ["viewer", false, false],
    ["member", false, false],
    ["contributor", true, false],
    ["manager", true, true],
    ["admin", true, true],
  ])("offers a %s editing %s and deleting %s", async (role, edits, deletes) => {
    signedInToWorship(server, role);
    answerSong(server, "s1", SANTO);
    renderApp("/organizations/o1/worship/songs/s1");
    await screen.findByRole("heading", { name: "Santo, Santo, Santo" });
    expect(screen.queryByRole("link", { name: "Editar" }) !== null).toBe(edits);
    expect(screen.queryByRole("button", { name: "Eliminar" }) !== null).toBe(deletes);
  });

  it("deletes after the confirmation and goes back to the repertoire", async () => {
    signedInToWorship(server, "manager");
    answerSong(server, "s1", SANTO);
    answerSongList(server, []);
    const deletions = record(
      server,
      "delete",
      "/api/organizations/o1/worship/songs/s1",
      () => new HttpResponse(null, { status: 204 }),
    );
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false);
    const { history } = renderApp("/organizations/o1/worship/songs/s1");
    await userEvent.click(await screen.findByRole("button", { name: "Eliminar" }));
    expect(confirm).toHaveBeenCalledWith("Esta seguro de eliminar este canto?");
    expect(deletions).toHaveLength(0);

    confirm.mockReturnValueOnce(true);
    await userEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    await waitFor(() => expect(history.location.pathname).toBe("/organizations/o1/worship"));
    expect(deletions).toHaveLength(1);
    confirm.mockRestore();
  });

  it("stays on the song when deleting fails", async () => {
    signedInToWorship(server, "admin");
    answerSong(server, "s1", SANTO);
    const gate = deferred();
    record(server, "delete", "/api/organizations/o1/worship/songs/s1", async () => {
      await gate.promise;
      return HttpResponse.json({ error: "Fallo" }, { status: 500 });
    });
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    const { history } = renderApp("/organizations/o1/worship/songs/s1");
    await userEvent.click(await screen.findByRole("button", { name: "Eliminar" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Eliminar" })).toBeDisabled());
    gate.release();
    await waitFor(() => expect(screen.getByRole("button", { name: "Eliminar" })).toBeEnabled());
    expect(history.location.pathname).toBe("/organizations/o1/worship/songs/s1");
    confirm.mockRestore();
  });
});
