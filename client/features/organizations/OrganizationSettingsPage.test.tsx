import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { FEATURE_DEFAULTS, type FeatureMap } from "../../lib/contract/features";
import { API, apiServer, renderApp } from "../../test-utils/app";
import { organization, signedInWith } from "../../test-utils/organizations";
import { record } from "../../test-utils/requests";
import type { Member } from "./types";

const server = apiServer();

const ALL_ON_BUT_PASTORAL: FeatureMap = {
  seminary: true,
  worship: true,
  worshipMedia: true,
  chat: true,
  bible: true,
  aiAssistant: true,
  pastoral: true,
  people: true,
  documents: false,
};

const ana: Member = {
  id: "u1",
  firstName: "Ana",
  lastName: "López",
  email: "ana@example.com",
  role: "admin",
};
const luis: Member = {
  id: "u2",
  firstName: "Luis",
  lastName: "Pérez",
  email: "luis@example.com",
  role: "member",
};

/** Serves the member list of `orgId` from `members` (read on every call). */
function memberList(orgId: string, members: () => Member[] | Response) {
  let loads = 0;
  server.use(
    http.get(`${API}/api/organizations/${orgId}/members`, () => {
      loads += 1;
      const answer = members();
      return answer instanceof Response ? answer : HttpResponse.json({ data: answer });
    }),
  );
  return { loads: () => loads };
}

const card = async (title: string) => within(await screen.findByRole("region", { name: title }));

/** The general card once it shows the organization's name (it starts again when the record arrives). */
async function infoCard(name: string) {
  await screen.findByDisplayValue(name);
  return card("Informacion general");
}

describe("OrganizationSettingsPage: general information", { timeout: 30_000 }, () => {
  it("starts from the current organization and saves the trimmed name with no empty description", async () => {
    const lists = signedInWith(server, () => [
      organization({ id: "o1", name: "Gracia", description: "Iglesia del centro" }),
    ]);
    memberList("o1", () => [ana]);
    const patches = record(server, "patch", "/api/organizations/o1", () => HttpResponse.json({ data: {} }));
    renderApp("/organizations/o1/settings");

    expect(await screen.findByRole("heading", { name: "Configuracion de organizacion" })).toBeInTheDocument();
    const info = await infoCard("Gracia");
    expect(info.getByLabelText("Nombre")).toHaveValue("Gracia");
    expect(info.getByLabelText("Descripcion")).toHaveValue("Iglesia del centro");
    await userEvent.clear(info.getByLabelText("Nombre"));
    await userEvent.type(info.getByLabelText("Nombre"), "  Gracia Viva ");
    await userEvent.clear(info.getByLabelText("Descripcion"));
    await userEvent.type(info.getByLabelText("Descripcion"), "   ");
    const listsBefore = lists.organizationLists;
    await userEvent.click(info.getByRole("button", { name: "Guardar cambios" }));

    expect(await info.findByRole("alert")).toHaveTextContent("Organizacion actualizada exitosamente");
    expect(patches.map((p) => p.body)).toEqual([{ name: "Gracia Viva", description: null }]);
    await waitFor(() => expect(lists.organizationLists).toBe(listsBefore + 1));
  });

  it.each([
    {
      name: "the server's sentence",
      answer: () => HttpResponse.json({ error: "El nombre es requerido" }, { status: 400 }),
      text: "El nombre es requerido",
    },
    {
      name: "the fixed sentence",
      answer: () => HttpResponse.error(),
      text: "Error al actualizar la organizacion",
    },
  ])("a failed save shows $name in its own card only", async ({ answer, text }) => {
    signedInWith(server, () => [organization({ id: "o1", name: "Gracia" })]);
    memberList("o1", () => [ana]);
    record(server, "patch", "/api/organizations/o1", answer);
    renderApp("/organizations/o1/settings");
    const info = await infoCard("Gracia");
    await userEvent.click(info.getByRole("button", { name: "Guardar cambios" }));
    expect(await info.findByRole("alert")).toHaveTextContent(text);
    expect((await card("Miembros")).queryByRole("alert")).toBeNull();
    expect((await card("Secciones habilitadas")).queryByRole("alert")).toBeNull();
  });
});

describe("OrganizationSettingsPage: sections", { timeout: 30_000 }, () => {
  it("a manager sees no sections card; the path's organization, not the current one, decides", async () => {
    signedInWith(server, () => [
      organization({ id: "o1", name: "Gracia", role: "admin" }),
      organization({ id: "o2", name: "Seminario del Norte", description: "Formación", role: "manager" }),
    ]);
    memberList("o2", () => [ana]);
    localStorage.setItem("orvanta_current_org_id", "o1");
    renderApp("/organizations/o2/settings");
    const info = await infoCard("Seminario del Norte");
    expect(info.getByLabelText("Nombre")).toHaveValue("Seminario del Norte");
    expect(info.getByLabelText("Descripcion")).toHaveValue("Formación");
    await (await card("Miembros")).findByRole("listitem", { name: "Ana López" });
    expect(screen.queryByRole("heading", { name: "Secciones habilitadas" })).toBeNull();
    expect(screen.queryByRole("switch")).toBeNull();
  });

  it.each([
    {
      name: "the loaded map, pastoral unchanged",
      features: ALL_ON_BUT_PASTORAL,
      sent: { ...ALL_ON_BUT_PASTORAL, chat: false, documents: true },
    },
    {
      name: "the defaults when the organization has none",
      features: null,
      sent: { ...FEATURE_DEFAULTS, chat: false, documents: true },
    },
  ])("saving sends $name with the switches applied", async ({ features, sent }) => {
    const lists = signedInWith(server, () => [organization({ id: "o1", enabledFeatures: features })]);
    memberList("o1", () => [ana]);
    const patches = record(server, "patch", "/api/organizations/o1/features", () =>
      HttpResponse.json({ data: {} }),
    );
    renderApp("/organizations/o1/settings");

    const sections = await card("Secciones habilitadas");
    expect(
      sections.getByText(
        "Activa o desactiva las secciones disponibles para los miembros de esta organizacion.",
      ),
    ).toBeInTheDocument();
    // One switch per offered section, in table order; pastoral is not offered.
    const names = [
      "Seminario",
      "Multimedia",
      "Biblioteca de medios",
      "Chat",
      "Biblia",
      "Asistente IA",
      "Personas",
      "Documentos",
    ];
    expect(sections.getAllByRole("switch")).toEqual(
      names.map((name) => sections.getByRole("switch", { name })),
    );
    const chat = sections.getByRole("switch", { name: "Chat" });
    expect(chat).toHaveAttribute("aria-checked", "true");
    expect(chat).toHaveAccessibleDescription("Mensajeria en tiempo real");
    await userEvent.click(chat);
    expect(chat).toHaveAttribute("aria-checked", "false");
    await userEvent.click(sections.getByRole("switch", { name: "Documentos" }));
    const listsBefore = lists.organizationLists;
    await userEvent.click(sections.getByRole("button", { name: "Guardar secciones" }));

    expect(await sections.findByRole("alert")).toHaveTextContent("Secciones actualizadas exitosamente");
    expect(patches.map((p) => p.body)).toEqual([sent]);
    await waitFor(() => expect(lists.organizationLists).toBe(listsBefore + 1));
  });

  it("a refused save shows the server's sentence", async () => {
    signedInWith(server, () => [organization({ id: "o1" })]);
    memberList("o1", () => [ana]);
    record(server, "patch", "/api/organizations/o1/features", () =>
      HttpResponse.json({ error: "No tienes permiso para realizar esta acción" }, { status: 403 }),
    );
    renderApp("/organizations/o1/settings");
    await screen.findByRole("heading", { name: "Secciones habilitadas" });
    const sections = await card("Secciones habilitadas");
    await userEvent.click(sections.getByRole("button", { name: "Guardar secciones" }));
    expect(await sections.findByRole("alert")).toHaveTextContent(
      "No tienes permiso para realizar esta acción",
    );
  });
});

describe("OrganizationSettingsPage: members", { timeout: 30_000 }, () => {
  it("adds a member by trimmed id and role, clears the form and reloads the list", async () => {
    const members = [ana];
    const lists = signedInWith(server, () => [organization({ id: "o1" })]);
    const list = memberList("o1", () => members);
    const posts = record(server, "post", "/api/organizations/o1/members", () => {
      members.push({ ...luis, role: "manager" });
      return HttpResponse.json({ data: luis }, { status: 201 });
    });
    renderApp("/organizations/o1/settings");
    const panel = await card("Miembros");
    expect(await panel.findByText("Ana López")).toBeInTheDocument();
    expect(panel.getByText("ana@example.com")).toBeInTheDocument();

    const role = panel.getByLabelText("Rol");
    expect(role).toHaveValue("member");
    expect(
      within(role)
        .getAllByRole("option")
        .map((o) => o.textContent),
    ).toEqual(["Viewer", "Member", "Contributor", "Manager", "Admin"]);
    const userId = panel.getByLabelText("ID del usuario");
    expect(userId).toHaveAttribute("placeholder", "UUID del usuario");
    await userEvent.type(userId, "  u2 ");
    await userEvent.selectOptions(role, "manager");
    const listsBefore = lists.organizationLists;
    await userEvent.click(panel.getByRole("button", { name: "Agregar" }));

    const row = await panel.findByRole("listitem", { name: "Luis Pérez" });
    expect(row).toHaveTextContent("manager");
    expect(posts.map((p) => p.body)).toEqual([{ userId: "u2", role: "manager" }]);
    expect(userId).toHaveValue("");
    expect(role).toHaveValue("member");
    expect(list.loads()).toBe(2);
    await waitFor(() => expect(lists.organizationLists).toBe(listsBefore + 1));
  });

  it.each([
    {
      name: "the server's sentence",
      answer: () => HttpResponse.json({ error: "No existe un usuario con ese ID" }, { status: 404 }),
      text: "No existe un usuario con ese ID",
    },
    { name: "the fixed sentence", answer: () => HttpResponse.error(), text: "Error al agregar miembro" },
  ])("a failed addition shows $name and keeps what was typed", async ({ answer, text }) => {
    signedInWith(server, () => [organization({ id: "o1" })]);
    memberList("o1", () => [ana]);
    record(server, "post", "/api/organizations/o1/members", answer);
    renderApp("/organizations/o1/settings");
    const panel = await card("Miembros");
    await panel.findByText("Ana López");
    await userEvent.type(panel.getByLabelText("ID del usuario"), "nadie");
    await userEvent.click(panel.getByRole("button", { name: "Agregar" }));
    expect(await panel.findByRole("alert")).toHaveTextContent(text);
    expect(panel.getByLabelText("ID del usuario")).toHaveValue("nadie");
  });

  it("removes a member at once and reloads; a failed removal changes nothing and says nothing", async () => {
    const members = [ana, luis];
    signedInWith(server, () => [organization({ id: "o1" })]);
    memberList("o1", () => members);
    let refuse = false;
    const deletes = record(server, "delete", "/api/organizations/o1/members/:memberId", () => {
      if (refuse)
        return HttpResponse.json(
          { error: "La organización debe conservar al menos un administrador" },
          { status: 409 },
        );
      members.splice(1, 1);
      return new HttpResponse(null, { status: 204 });
    });
    renderApp("/organizations/o1/settings");
    const panel = await card("Miembros");
    const row = await panel.findByRole("listitem", { name: "Luis Pérez" });
    await userEvent.click(within(row).getByRole("button", { name: "Remover" }));
    await waitFor(() => expect(panel.queryByText("Luis Pérez")).toBeNull());
    expect(deletes.map((d) => d.path)).toEqual(["/api/organizations/o1/members/u2"]);

    refuse = true;
    await userEvent.click(
      within(panel.getByRole("listitem", { name: "Ana López" })).getByRole("button", { name: "Remover" }),
    );
    await waitFor(() => expect(deletes).toHaveLength(2));
    await waitFor(() =>
      expect(
        within(panel.getByRole("listitem", { name: "Ana López" })).getByRole("button", { name: "Remover" }),
      ).toBeEnabled(),
    );
    expect(panel.queryByRole("alert")).toBeNull();
    expect(panel.getByText("Ana López")).toBeInTheDocument();
  });

  it("says it is loading, and shows a failed list as empty", async () => {
    signedInWith(server, () => [organization({ id: "o1" })]);
    memberList("o1", () => HttpResponse.json({ error: "Falla" }, { status: 500 }));
    renderApp("/organizations/o1/settings");
    expect(await screen.findByText("Cargando miembros...")).toBeInTheDocument();
    expect(await screen.findByText("No hay miembros", {}, { timeout: 5000 })).toBeInTheDocument();
  });
});
