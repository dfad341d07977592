import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse } from "msw";
import { apiServer, renderApp } from "../../test-utils/app";
import { organization, signedInWith } from "../../test-utils/organizations";
import { record } from "../../test-utils/requests";
import type { Organization } from "./types";

const server = apiServer();

async function openForm() {
  await userEvent.click(await screen.findByRole("button", { name: "Crear organizacion" }));
  return screen.getByRole("heading", { name: "Nueva organizacion" });
}

describe("OrganizationsPage", { timeout: 30_000 }, () => {
  it("shows the empty state, proposes the slug from every name change and creates trimmed", async () => {
    const orgs: Organization[] = [];
    const lists = signedInWith(server, () => orgs);
    const posts = record(server, "post", "/api/organizations", () => {
      orgs.push(organization({ id: "o1", name: "Iglesia Bautista Peña", slug: "iglesia-bautista-pena" }));
      return HttpResponse.json({ data: orgs[0] }, { status: 201 });
    });
    renderApp("/organizations");

    expect(await screen.findByText("No perteneces a ninguna organizacion")).toBeInTheDocument();
    expect(screen.getByText("Crea una organizacion para comenzar")).toBeInTheDocument();
    await openForm();
    expect(screen.queryByText("No perteneces a ninguna organizacion")).toBeNull();
    expect(screen.getByRole("button", { name: "Cancelar" })).toBeInTheDocument();

    const name = screen.getByLabelText("Nombre");
    const slug = screen.getByLabelText("Slug (URL)");
    expect(name).toHaveAttribute("placeholder", "Mi iglesia");
    expect(name).toBeRequired();
    expect(slug).toHaveAttribute("placeholder", "mi-iglesia");
    expect(screen.getByText("Identificador unico para la URL")).toBeInTheDocument();
    expect(screen.getByLabelText("Descripcion (opcional)")).toHaveAttribute("rows", "3");

    await userEvent.type(name, "Ñandú  & Co");
    expect(slug).toHaveValue("nandu-co");
    await userEvent.clear(slug);
    await userEvent.type(slug, "a-mano");
    expect(slug).toHaveValue("a-mano");
    // The next change of the name takes the slug back.
    await userEvent.clear(name);
    await userEvent.type(name, "  Iglesia Bautista Peña ");
    expect(slug).toHaveValue("iglesia-bautista-pena");

    await userEvent.type(screen.getByLabelText("Descripcion (opcional)"), "   ");
    const listsBefore = lists.organizationLists;
    await userEvent.click(screen.getByRole("button", { name: "Crear" }));

    const card = await screen.findByRole("heading", { name: "Iglesia Bautista Peña" });
    expect(posts.map((p) => p.body)).toEqual([
      { name: "Iglesia Bautista Peña", slug: "iglesia-bautista-pena" },
    ]);
    expect(lists.organizationLists).toBe(listsBefore + 1);
    expect(screen.queryByRole("heading", { name: "Nueva organizacion" })).toBeNull();
    expect(screen.getByRole("button", { name: "Crear organizacion" })).toBeInTheDocument();
    expect(card.parentElement).toHaveTextContent("admin");

    // Opened again, the form starts empty.
    await openForm();
    expect(screen.getByLabelText("Nombre")).toHaveValue("");
    expect(screen.getByLabelText("Slug (URL)")).toHaveValue("");
  });

  it.each([
    {
      name: "the server's sentence",
      answer: () => HttpResponse.json({ error: "Ya existe una organización con ese slug" }, { status: 409 }),
      text: "Ya existe una organización con ese slug",
    },
    {
      name: "the fixed sentence without an answer",
      answer: () => HttpResponse.error(),
      text: "Error al crear la organizacion",
    },
  ])("a failed creation shows $name and keeps the form", async ({ answer, text }) => {
    signedInWith(server, () => []);
    const posts = record(server, "post", "/api/organizations", answer);
    renderApp("/organizations");
    await openForm();
    await userEvent.type(screen.getByLabelText("Nombre"), "Gracia");
    await userEvent.type(screen.getByLabelText("Descripcion (opcional)"), " Una iglesia ");
    await userEvent.click(screen.getByRole("button", { name: "Crear" }));

    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(posts.map((p) => p.body)).toEqual([
      { name: "Gracia", slug: "gracia", description: "Una iglesia" },
    ]);
    expect(screen.getByLabelText("Nombre")).toHaveValue("Gracia");
    expect(screen.getByRole("button", { name: "Crear" })).toBeEnabled();
  });

  it("lists each organization with its logo or initial, description and role", async () => {
    signedInWith(server, () => [
      organization({ id: "o1", name: "gracia", description: "Comunidad del centro", role: "manager" }),
      organization({ id: "o2", name: "Seminario", logoUrl: "https://cdn.test/logo.png", role: "viewer" }),
    ]);
    const { container } = renderApp("/organizations");
    await screen.findByRole("heading", { name: "gracia" });
    const items = within(within(screen.getByRole("main")).getByRole("list")).getAllByRole("listitem");
    expect(items).toHaveLength(2);
    expect(items[0]).toHaveTextContent("Ggracia");
    expect(items[0]).toHaveTextContent("Comunidad del centro");
    expect(items[0]).toHaveTextContent("manager");
    expect(items[1]).toHaveTextContent("viewer");
    expect(container.querySelector('img[src="https://cdn.test/logo.png"]')).not.toBeNull();
  });

  it("keeps the create button busy while the organization is being created", async () => {
    signedInWith(server, () => []);
    let release = () => {};
    record(
      server,
      "post",
      "/api/organizations",
      () =>
        new Promise<Response>((resolve) => {
          release = () => resolve(HttpResponse.json({ error: "x" }, { status: 400 }));
        }),
    );
    renderApp("/organizations");
    await openForm();
    await userEvent.type(screen.getByLabelText("Nombre"), "Gracia");
    await userEvent.click(screen.getByRole("button", { name: "Crear" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Crear" })).toBeDisabled());
    release();
    await screen.findByRole("alert");
    expect(screen.getByRole("button", { name: "Crear" })).toBeEnabled();
  });
});
