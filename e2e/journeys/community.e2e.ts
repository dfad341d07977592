import type { Page } from "playwright-core";
import { vi } from "vitest";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { seedDemo, signInThroughForm } from "../harness/demo";
import { expect, test } from "../harness/fixtures";

const ANA = "ana@demo.orvanta.test";
const CARLOS = "carlos@demo.orvanta.test";
const LUCIA = "lucia@demo.orvanta.test";

const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });
const chatLink = (page: Page) => nav(page).getByRole("link", { name: /^Chat/ });
const conversations = (page: Page) => page.getByRole("navigation", { name: "Conversaciones" });
const thread = (page: Page) => page.getByRole("log", { name: "Mensajes" });
const composer = (page: Page) => page.getByRole("textbox", { name: "Mensaje" });

async function until(check: () => Promise<void>) {
  await vi.waitFor(check, { timeout: 15_000, interval: 100 });
}

async function openChat(page: Page) {
  await chatLink(page).click();
  await page.waitForURL("**/chat");
  await conversations(page).getByRole("button").first().waitFor();
}

async function write(page: Page, text: string) {
  await composer(page).fill(text);
  await composer(page).press("Enter");
}

/** A message's own action, shown when the pointer is over it. */
async function act(page: Page, text: string, action: string) {
  // The first match: a later reply quotes the text too.
  const row = thread(page).getByRole("listitem").filter({ hasText: text }).first();
  await row.hover();
  await row.getByRole("button", { name: action, exact: true }).click();
}

test("two members chat live: badge, typing, reply, edit, delete, pins and search", async ({
  server,
  browser,
  page: ana,
}) => {
  await seedDemo(server);
  const other = await browser.newContext({ locale: "es-MX" });
  const carlos = await other.newPage();
  try {
    await signInThroughForm(ana, server.url, ANA);
    await signInThroughForm(carlos, server.url, CARLOS);
    await until(async () => expect(await chatLink(ana).textContent()).toBe("Chat4"));

    await openChat(carlos);
    await expectAccessibleInEveryAppearance(carlos, "Chat sin conversación", () =>
      carlos.getByText("Selecciona una conversacion para comenzar").waitFor(),
    );
    await conversations(carlos)
      .getByRole("button", { name: /Ana García/ })
      .click();
    await write(carlos, "Hola Ana, ¿nos vemos el jueves?");
    // Ana's badge rises live, without her opening anything.
    await until(async () => expect(await chatLink(ana).textContent()).toBe("Chat5"));

    await openChat(ana);
    await conversations(ana)
      .getByRole("button", { name: /Carlos Méndez/ })
      .click();
    await thread(ana).getByText("Hola Ana, ¿nos vemos el jueves?").waitFor();
    // Opening it reads it: the two messages of the direct conversation leave the total.
    await until(async () => expect(await chatLink(ana).textContent()).toBe("Chat3"));
    await expectAccessible(ana, "Chat con una conversación abierta");

    // Carlos types: Ana sees the line, which goes once he stops.
    await composer(carlos).pressSequentially("Escribo");
    await ana.getByText("Carlos Méndez esta escribiendo").waitFor();
    await ana.getByText("Carlos Méndez esta escribiendo").waitFor({ state: "detached", timeout: 15_000 });

    // Ana replies; Carlos sees the quote.
    await act(ana, "Hola Ana, ¿nos vemos el jueves?", "Responder");
    await ana.getByText("Respondiendo a Carlos Méndez:").waitFor();
    await write(ana, "Sí, a las siete");
    await thread(carlos).getByText("Sí, a las siete").waitFor();
    await thread(carlos).getByText("Carlos: Hola Ana, ¿nos vemos el jueves?").waitFor();

    // She edits it, then writes and deletes another; Carlos sees both live.
    await act(ana, "Sí, a las siete", "Editar");
    await ana.getByText("Editando:").waitFor();
    await composer(ana).fill("Sí, a las ocho");
    await composer(ana).press("Enter");
    await thread(carlos).getByText("Sí, a las ocho").waitFor();
    await thread(carlos).getByText("(editado)").waitFor();
    await write(ana, "Mensaje por error");
    await thread(carlos).getByText("Mensaje por error").waitFor();
    await act(ana, "Mensaje por error", "Eliminar");
    await thread(carlos).getByText("Mensaje por error").waitFor({ state: "detached" });
    await thread(carlos).getByText("Mensaje eliminado").first().waitFor();

    // Carlos pins his question; Ana's pinned panel shows it.
    await act(carlos, "Hola Ana, ¿nos vemos el jueves?", "Fijar");
    await ana.getByRole("button", { name: "Mensajes fijados" }).click();
    const pinnedPanel = ana.getByRole("region", { name: "Mensajes fijados" });
    await pinnedPanel.getByText("Hola Ana, ¿nos vemos el jueves?").waitFor();
    await expectAccessible(ana, "Mensajes fijados");
    await carlos.getByRole("button", { name: "Mensajes fijados" }).click();
    await carlos.getByRole("region", { name: "Mensajes fijados" }).getByText("Hola Ana").waitFor();

    // Search finds the edited text and never the deleted one.
    await ana.getByRole("button", { name: "Buscar mensajes" }).click();
    const search = ana.getByRole("region", { name: "Buscar mensajes" });
    await search.getByText("Escribe al menos 2 caracteres para buscar").waitFor();
    await search.getByRole("searchbox").fill("ocho");
    await search.getByText("Sí, a las ocho").waitFor();
    await expectAccessible(ana, "Búsqueda de mensajes");
    await search.getByRole("searchbox").fill("error");
    await search.getByText("No se encontraron resultados").waitFor();
  } finally {
    await other.close();
  }
});

test("a group is made, renamed and run live; the member removed loses it", async ({
  server,
  browser,
  page: ana,
}) => {
  await seedDemo(server);
  const other = await browser.newContext({ locale: "es-MX" });
  const lucia = await other.newPage();
  try {
    await signInThroughForm(ana, server.url, ANA);
    await signInThroughForm(lucia, server.url, LUCIA);
    await openChat(ana);
    await openChat(lucia);

    await ana.getByRole("button", { name: "Nueva conversacion" }).click();
    const dialog = ana.getByRole("dialog", { name: "Nueva conversacion" });
    await dialog.getByRole("tab", { name: "Grupo" }).click();
    await dialog.getByRole("button", { name: /Lucía Torres/ }).click();
    await dialog.getByRole("button", { name: /Mateo Rivas/ }).click();
    expect(await dialog.getByRole("button", { name: "Crear" }).isDisabled()).toBe(true);
    await dialog.getByRole("textbox", { name: "Nombre del grupo" }).fill("Ujieres");
    await expectAccessible(ana, "Nueva conversación");
    await dialog.getByRole("button", { name: "Crear" }).click();
    await dialog.waitFor({ state: "detached" });
    await thread(ana).getByText("Ana García creó el grupo «Ujieres»").waitFor();

    // Lucía's list gets it live.
    await conversations(lucia)
      .getByRole("button", { name: /Ujieres/ })
      .click();

    await ana.getByRole("button", { name: "Configuración del grupo" }).click();
    const settings = ana.getByRole("region", { name: "Configuración del grupo" });
    await settings.getByRole("button", { name: "Editar" }).click();
    await settings.getByRole("textbox", { name: "Nombre del grupo" }).fill("Ujieres del domingo");
    await settings.getByRole("button", { name: "Guardar" }).click();
    await thread(lucia).getByText("Ana García cambió el nombre del grupo a «Ujieres del domingo»").waitFor();
    await settings.getByRole("button", { name: "Agregar" }).click();
    await settings.getByRole("button", { name: /Carlos Méndez/ }).click();
    await settings.getByText("Participantes (4)").waitFor();
    await settings.getByRole("combobox", { name: "Rol de Mateo Rivas" }).selectOption("moderator");
    await settings.getByText("Moderator").waitFor();
    await expectAccessible(ana, "Configuración del grupo");

    const row = settings.getByRole("listitem").filter({ hasText: "Lucía Torres" });
    await row.hover();
    await row.getByRole("button", { name: "Expulsar" }).click();
    await settings.getByText("Participantes (3)").waitFor();
    // Lucía loses the conversation at once.
    await conversations(lucia)
      .getByRole("button", { name: /Ujieres/ })
      .waitFor({ state: "detached" });
    await lucia.getByText("Selecciona una conversacion para comenzar").waitFor();
  } finally {
    await other.close();
  }
});

test("groups: create one, another joins, check in and post", async ({ server, browser, page: ana }) => {
  await seedDemo(server);
  await signInThroughForm(ana, server.url, ANA);
  await ana.goto(`${server.url}/groups`);
  await ana.getByRole("heading", { name: "Mis grupos" }).waitFor();
  await expectAccessibleInEveryAppearance(ana, "Grupos", () =>
    ana.getByRole("heading", { name: "Descubrir grupos" }).waitFor(),
  );

  await ana.getByRole("button", { name: "Crear grupo" }).click();
  const dialog = ana.getByRole("dialog", { name: "Crear grupo" });
  await dialog.getByRole("textbox", { name: "Nombre del grupo" }).fill("Matrimonios con propósito");
  await dialog.getByRole("textbox", { name: "Descripción" }).fill("Parejas que crecen juntas.");
  await expectAccessible(ana, "Crear grupo");
  await dialog.getByRole("button", { name: "Crear grupo" }).click();
  await dialog.waitFor({ state: "detached" });
  await ana.getByRole("link", { name: /Matrimonios con propósito/ }).waitFor();

  // Another user finds it among the groups to discover and joins.
  const other = await browser.newContext({ locale: "es-MX" });
  const lucia = await other.newPage();
  try {
    await signInThroughForm(lucia, server.url, LUCIA);
    await lucia.goto(`${server.url}/groups`);
    const card = lucia.getByRole("listitem").filter({ hasText: "Matrimonios con propósito" });
    await card.getByRole("button", { name: "Unirse al grupo" }).click();
    await lucia.getByRole("link", { name: /Matrimonios con propósito/ }).waitFor();
  } finally {
    await other.close();
  }

  // Ana joins the youth group, checks in for today and posts.
  const youth = ana.getByRole("listitem").filter({ hasText: "Jóvenes en la Palabra" });
  await youth.getByRole("button", { name: "Unirse al grupo" }).click();
  await ana.getByRole("link", { name: /Jóvenes en la Palabra/ }).click();
  await ana.getByRole("heading", { name: "Check-in diario" }).waitFor();
  await ana.getByText("Día 0 de 21").waitFor();
  await expectAccessibleInEveryAppearance(ana, "Grupo", () => ana.getByText("Día 0 de 21").waitFor());
  await ana.getByRole("button", { name: "Completar día" }).click();
  await ana.getByRole("button", { name: "Completado hoy" }).waitFor();
  expect(await ana.getByRole("button", { name: "Completado hoy" }).isDisabled()).toBe(true);
  await ana.getByText("Día 1 de 21").waitFor();
  await ana.getByText("1 respuesta").waitFor();

  await ana.getByRole("textbox", { name: "Publicar en el grupo" }).fill("¡Hola a todos! Empiezo hoy.");
  await ana.getByRole("button", { name: "Publicar" }).click();
  await ana.getByText("¡Hola a todos! Empiezo hoy.").waitFor();
  expect(await ana.getByRole("textbox", { name: "Publicar en el grupo" }).inputValue()).toBe("");
});
