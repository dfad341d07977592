import type { Page } from "playwright-core";
import { vi } from "vitest";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { bibleImported } from "../harness/demo";
import { expect, test } from "../harness/fixtures";
import type { RunningServer } from "../harness/server";

// Passwords are hashed with a deliberately costly function and a fresh server imports its Bible
// texts in the background: generous bounds on a busy machine.
const JOURNEY_TIMEOUT = 180_000;
const STEP_TIMEOUT = 30_000;
const PASSWORD = "secreta123";

let accounts = 0;
function newAccount(firstName: string, lastName: string) {
  accounts += 1;
  return { firstName, lastName, email: `${firstName.toLowerCase()}.${Date.now()}.${accounts}@example.com` };
}

/** Registers an account through the real sign-up call and answers its user id (GET /api/users/me). */
async function register(server: RunningServer, account: ReturnType<typeof newAccount>): Promise<string> {
  const signUp = await fetch(`${server.url}/api/auth/register`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ ...account, password: PASSWORD }),
  });
  expect(signUp.status).toBeLessThan(300);
  const { accessToken } = ((await signUp.json()) as { data: { accessToken: string } }).data;
  const me = await fetch(`${server.url}/api/users/me`, {
    headers: { Authorization: `Bearer ${accessToken}` },
  });
  expect(me.status).toBe(200);
  return ((await me.json()) as { data: { id: string } }).data.id;
}

async function signIn(page: Page, server: RunningServer, email: string) {
  await page.goto(`${server.url}/login`);
  await page.getByLabel("Correo electrónico", { exact: true }).fill(email);
  await page.getByLabel("Contraseña", { exact: true }).fill(PASSWORD);
  await page.getByRole("button", { name: "Iniciar sesión" }).click();
  await page.waitForURL("**/dashboard", { timeout: STEP_TIMEOUT });
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });
const main = (page: Page) => page.getByRole("main");

test("create an organization, switch a section off, add and remove a member, and pay for a plan", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await bibleImported(server);
  const ana = newAccount("Ana", "López");
  const luis = newAccount("Luis", "Pérez");
  await register(server, ana);
  const luisId = await register(server, luis);
  await signIn(page, server, ana.email);

  // A new account belongs to no organization: no selector, and the list says so.
  await nav(page).getByRole("link", { name: "Organizaciones" }).click();
  await page.waitForURL("**/organizations");
  const empty = () => main(page).getByText("No perteneces a ninguna organizacion").waitFor();
  await empty();
  expect(await page.getByRole("button", { name: "Seleccionar organización" }).count()).toBe(0);
  await expectAccessibleInEveryAppearance(page, "Organizaciones", empty);

  // Creation: the slug follows the name.
  const name = `Iglesia Bautista Peña ${accounts}`;
  await main(page).getByRole("button", { name: "Crear organizacion" }).click();
  await main(page).getByLabel("Nombre", { exact: true }).fill(name);
  expect(await main(page).getByLabel("Slug (URL)").inputValue()).toBe(`iglesia-bautista-pena-${accounts}`);
  await expectAccessible(page, "Nueva organizacion");
  await main(page).getByLabel("Descripcion (opcional)").fill("Una comunidad de fe");
  await main(page).getByRole("button", { name: "Crear", exact: true }).click();
  await main(page).getByRole("heading", { name }).waitFor();
  await main(page).getByText("Una comunidad de fe").waitFor();
  expect(await main(page).getByRole("heading", { name: "Nueva organizacion" }).count()).toBe(0);
  await expectAccessible(page, "Organizaciones con una organizacion");

  // The new organization is now in the sidebar's selector.
  const selector = page.getByRole("complementary").getByRole("button", { name, exact: true });
  await selector.click();
  await page.getByRole("list", { name: "Organizaciones" }).waitFor();
  await expectAccessible(page, "Selector de organización abierto");
  await page.getByRole("list", { name: "Organizaciones" }).getByRole("button", { name }).click();
  const orgId = await page.evaluate(() => window.localStorage.getItem("orvanta_current_org_id"));
  expect(orgId).not.toBeNull();
  const chat = nav(page).getByRole("link", { name: /^Chat/ });
  await chat.waitFor();

  // Settings: switching "Chat" off takes it out of the sidebar.
  await page.goto(`${server.url}/organizations/${orgId}/settings`);
  const general = page.getByRole("region", { name: "Informacion general" });
  const settingsLoaded = () =>
    vi.waitFor(async () => expect(await general.getByLabel("Nombre").inputValue()).toBe(name), {
      timeout: STEP_TIMEOUT,
    });
  await settingsLoaded();
  await page.getByRole("region", { name: "Miembros" }).getByRole("listitem", { name: "Ana López" }).waitFor();
  await expectAccessibleInEveryAppearance(page, "Configuracion de organizacion", settingsLoaded);
  const sections = page.getByRole("region", { name: "Secciones habilitadas" });
  const chatSwitch = sections.getByRole("switch", { name: "Chat" });
  expect(await chatSwitch.getAttribute("aria-checked")).toBe("true");
  await chat.waitFor();
  await chatSwitch.click();
  expect(await chatSwitch.getAttribute("aria-checked")).toBe("false");
  await sections.getByRole("button", { name: "Guardar secciones" }).click();
  await sections.getByText("Secciones actualizadas exitosamente").waitFor();
  await expectAccessible(page, "Secciones guardadas");
  await chat.waitFor({ state: "detached" });
  // Saved on the server: after a reload the switch and the sidebar still agree.
  await page.reload();
  await vi.waitFor(async () => expect(await chatSwitch.getAttribute("aria-checked")).toBe("false"), {
    timeout: STEP_TIMEOUT,
  });
  expect(await chat.count()).toBe(0);

  // Members: the creator is listed as admin; Luis joins by his user id and leaves again.
  const members = page.getByRole("region", { name: "Miembros" });
  await members.getByRole("listitem", { name: "Ana López" }).waitFor();
  await members.getByLabel("ID del usuario").fill(luisId);
  await members.getByLabel("Rol").selectOption("contributor");
  await members.getByRole("button", { name: "Agregar" }).click();
  const luisRow = members.getByRole("listitem", { name: "Luis Pérez" });
  await luisRow.waitFor();
  expect(await luisRow.textContent()).toContain("contributor");
  expect(await luisRow.textContent()).toContain(luis.email);
  expect(await members.getByLabel("ID del usuario").inputValue()).toBe("");
  expect(await members.getByLabel("Rol").inputValue()).toBe("member");
  // Adding him twice is refused with the server's sentence.
  await members.getByLabel("ID del usuario").fill(luisId);
  await members.getByRole("button", { name: "Agregar" }).click();
  await members.getByRole("alert").getByText("El usuario ya es miembro de esta organización").waitFor();
  await expectAccessible(page, "Miembros con un error");
  await luisRow.getByRole("button", { name: "Remover" }).click();
  await luisRow.waitFor({ state: "detached" });
  await members.getByRole("listitem", { name: "Ana López" }).waitFor();

  // Billing, reached from the sidebar: the free plan is current until the sandbox payment.
  await nav(page).getByRole("button", { name: "Administración" }).click();
  await nav(page).getByRole("link", { name: "Facturación" }).click();
  await page.waitForURL(`**/organizations/${orgId}/billing`);
  const plans = main(page).getByRole("list", { name: "Planes" });
  await plans.getByRole("listitem", { name: "Inicio" }).getByText("Plan actual").waitFor();
  expect(await main(page).getByRole("region", { name: "Suscripción actual" }).count()).toBe(0);
  await expectAccessible(page, "Facturación");
  await plans
    .getByRole("listitem", { name: "Ministerio" })
    .getByRole("button", { name: /^Suscribirse/ })
    .click();

  await page.waitForURL("**/billing/checkout/**");
  await page.getByRole("button", { name: "Confirmar pago de prueba" }).click();
  await page.waitForURL(`${server.url}/organizations/${orgId}/billing`);
  const current = main(page).getByRole("region", { name: "Suscripción actual" });
  await current.waitFor();
  expect(await current.textContent()).toContain("Ministerio · Activa");
  expect(await current.textContent()).toMatch(/Renueva el \d{2}\/\d{2}\/\d{2}/);
  await plans.getByRole("listitem", { name: "Ministerio" }).getByText("Plan actual").waitFor();
  expect(await plans.getByRole("listitem", { name: "Inicio" }).textContent()).toContain("Plan base");
  await expectAccessible(page, "Facturación con suscripción");
});
