import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse } from "msw";
import { useState } from "react";
import { ApiClientContext } from "../../../lib/api/ApiClientContext";
import { apiServer, browserClient, renderApp } from "../../../test-utils/app";
import { deferred, record } from "../../../test-utils/requests";
import { answerSongList, ORG, signedInToWorship, song } from "../testing";
import { SongSearchModal } from "./SongSearchModal";
import type { SongSummary } from "./types";

const server = apiServer();

const REPERTOIRE = [
  song({ id: "s1", title: "Santo, Santo, Santo", author: "Heber", category: "hymn" }),
  song({ id: "s2", title: "Noche de paz", category: "christmas" }),
  song({ id: "s3", title: "Alabanza nueva", category: "mi categoria" }),
];

const rows = () => within(screen.getByRole("list", { name: "Repertorio" })).getAllByRole("listitem");

describe("repertoire", { timeout: 30_000 }, () => {
  it("searches by text and category once the typing pauses", async () => {
    signedInToWorship(server, "viewer");
    const queries = answerSongList(server, REPERTOIRE);
    renderApp("/organizations/o1/worship");

    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(within(rows()[0] as HTMLElement).getByText("Himno")).toBeInTheDocument();
    expect(within(rows()[2] as HTMLElement).getByText("mi categoria")).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Crear" })).not.toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Editar canto" })).not.toBeInTheDocument();

    await userEvent.type(screen.getByLabelText("Buscar cantos..."), " santo ");
    await waitFor(() => expect(rows()).toHaveLength(1));
    await userEvent.selectOptions(screen.getByLabelText("Categoria"), "Navidad");
    expect(await screen.findByText("No se encontraron cantos")).toBeInTheDocument();
    await userEvent.clear(screen.getByLabelText("Buscar cantos..."));
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(screen.getByRole("link", { name: "Noche de paz" })).toHaveAttribute(
      "href",
      "/organizations/o1/worship/songs/s2",
    );
    // One call per pause, never one per key.
    expect(queries).toEqual(["", "?q=santo", "?q=santo&category=christmas", "?category=christmas"]);
  });

  it("says nothing was found when the search fails", async () => {
    signedInToWorship(server, "viewer");
    answerSongList(server, REPERTOIRE, true);
    renderApp("/organizations/o1/worship");
    expect(await screen.findByText("No se encontraron cantos")).toBeInTheDocument();
  });

  it("deletes a song through its dialog, which stays open on a failure", async () => {
    signedInToWorship(server, "manager");
    const queries = answerSongList(server, REPERTOIRE);
    let fail = true;
    const gate = deferred();
    const deletions = record(server, "delete", "/api/organizations/o1/worship/songs/s2", async () => {
      await gate.promise;
      return fail
        ? HttpResponse.json({ error: "Fallo" }, { status: 500 })
        : new HttpResponse(null, { status: 204 });
    });
    renderApp("/organizations/o1/worship");
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(screen.getByRole("link", { name: "Crear" })).toHaveAttribute(
      "href",
      "/organizations/o1/worship/songs/new",
    );

    await userEvent.click(within(rows()[1] as HTMLElement).getByRole("button", { name: "Eliminar canto" }));
    const dialog = screen.getByRole("dialog", { name: "Eliminar canto" });
    expect(dialog).toHaveTextContent("¿Eliminar ‘Noche de paz’? Esta accion no se puede deshacer.");
    await userEvent.click(within(dialog).getByRole("button", { name: "Eliminar" }));
    expect(within(dialog).getByRole("button", { name: "Eliminando..." })).toBeDisabled();
    gate.release();
    expect(await within(dialog).findByText("No se pudo eliminar el canto")).toBeInTheDocument();

    fail = false;
    await userEvent.click(within(dialog).getByRole("button", { name: "Eliminar" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(deletions).toHaveLength(2);
    await waitFor(() => expect(queries).toHaveLength(2));
    await waitFor(() => expect(rows()).toHaveLength(3));

    await userEvent.click(within(rows()[0] as HTMLElement).getByRole("button", { name: "Eliminar canto" }));
    await userEvent.click(screen.getByTestId("modal-backdrop"));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(deletions).toHaveLength(2);
  });
});

function SearchHost({ onSelect }: { onSelect: (song: SongSummary) => void }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Abrir
      </button>
      <SongSearchModal
        open={open}
        orgId={ORG}
        onClose={() => setOpen(false)}
        onSelect={(chosen) => {
          onSelect(chosen);
          setOpen(false);
        }}
      />
    </>
  );
}

describe("song search dialog", { timeout: 30_000 }, () => {
  function renderSearch(onSelect = vi.fn()) {
    const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <ApiClientContext.Provider value={browserClient()}>
        <QueryClientProvider client={queryClient}>
          <SearchHost onSelect={onSelect} />
        </QueryClientProvider>
      </ApiClientContext.Provider>,
    );
    return onSelect;
  }

  it("searches after a pause, hands over the chosen song and keeps the text for the next opening", async () => {
    const queries = answerSongList(server, REPERTOIRE);
    const onSelect = renderSearch();
    const dialog = screen.getByRole("dialog", { name: "Buscar canto" });
    expect(within(dialog).getByRole("status")).toHaveTextContent("Buscando...");
    await waitFor(() => expect(within(dialog).getAllByRole("listitem")).toHaveLength(3));

    await userEvent.type(within(dialog).getByLabelText("Buscar por titulo..."), "noche");
    await waitFor(() => expect(within(dialog).getAllByRole("listitem")).toHaveLength(1));
    await userEvent.click(within(dialog).getByRole("button", { name: /Noche de paz/ }));
    expect(onSelect).toHaveBeenCalledWith({
      id: "s2",
      title: "Noche de paz",
      author: null,
      category: "christmas",
    });
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Abrir" }));
    expect(screen.getByLabelText("Buscar por titulo...")).toHaveValue("noche");
    await waitFor(() => expect(queries).toEqual(["", "?q=noche", "?q=noche"]));
    await userEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("treats a failure as nothing found", async () => {
    answerSongList(server, REPERTOIRE, true);
    renderSearch();
    expect(await screen.findByText("No se encontraron cantos")).toBeInTheDocument();
  });
});
