import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { vi } from "vitest";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { DEMO_PASSWORD as PASSWORD, seedDemo, signInThroughForm } from "../harness/demo";
import { expect, test } from "../harness/fixtures";
import { startServer } from "../harness/server";

const ANA = "ana@demo.orvanta.test";
const CARLOS = "carlos@demo.orvanta.test";
const CHURCH = "Iglesia Comunidad de Gracia";
const SEMINARY = "Seminario Bíblico del Norte";

async function apiLogin(base: string, email: string): Promise<string> {
  const answer = await fetch(`${base}/api/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password: PASSWORD }),
  });
  expect(answer.status).toBe(200);
  return ((await answer.json()) as { data: { accessToken: string } }).data.accessToken;
}

async function apiGet<T>(base: string, token: string, path: string): Promise<T> {
  const answer = await fetch(`${base}${path}`, { headers: { Authorization: `Bearer ${token}` } });
  expect(answer.status).toBe(200);
  return ((await answer.json()) as { data: T }).data;
}

interface Org {
  id: string;
  slug: string;
}
interface Conversation {
  id: string;
  type: string;
}

/** Carlos writes to his direct conversation with Ana through the real message call. */
async function carlosWritesToAna(base: string, text: string) {
  const token = await apiLogin(base, CARLOS);
  const orgs = await apiGet<Org[]>(base, token, "/api/organizations");
  const church = orgs.find((org) => org.slug === "comunidad-de-gracia");
  if (!church) throw new Error("the demo church is missing");
  const conversations = await apiGet<Conversation[]>(
    base,
    token,
    `/api/organizations/${church.id}/conversations`,
  );
  const direct = conversations.find((c) => c.type === "direct");
  if (!direct) throw new Error("the demo direct conversation is missing");
  const answer = await fetch(`${base}/api/organizations/${church.id}/conversations/${direct.id}/messages`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify({ content: text }),
  });
  expect(answer.status).toBe(201);
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });
const chatLink = (page: Page) => nav(page).getByRole("link", { name: /^Chat/ });
const selector = (page: Page) =>
  page.getByRole("button", { name: new RegExp(`^(${CHURCH}|${SEMINARY})$`) }).first();

/**
 * What a person sees: the element found at the centre of `locator`'s box, as the page stands
 * (nothing scrolled into view first), is that element or inside it.
 */
async function expectVisibleAtItsCentre(locator: Locator) {
  const hit = await locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const found = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return found === null ? "nothing" : element.contains(found) ? "itself" : found.outerHTML.slice(0, 120);
  });
  expect(hit).toBe("itself");
}

async function expectBadge(page: Page, text: string) {
  await vi.waitFor(async () => expect(await chatLink(page).textContent()).toBe(`Chat${text}`), {
    timeout: 15_000,
    interval: 100,
  });
}

test("the sidebar follows the current organization, and switching survives a reload", async ({
  server,
  page,
}) => {
  await seedDemo(server);
  await signInThroughForm(page, server.url, ANA);

  for (const section of ["Seminario", "Multimedia", "Personas", "Administración"]) {
    await nav(page).getByRole("button", { name: section }).waitFor();
  }
  for (const item of [
    "Panel principal",
    "Organizaciones",
    "Biblia",
    "Biblioteca musical",
    "Documentos",
    "Pastoral",
  ]) {
    await nav(page).getByRole("link", { name: item }).waitFor();
  }
  await expectBadge(page, "4");
  expect(await selector(page).textContent()).toBe(CHURCH);
  await expectAccessibleInEveryAppearance(page, "Panel principal con organización", () =>
    expectBadge(page, "4"),
  );

  await selector(page).click();
  await page.getByRole("list", { name: "Organizaciones" }).waitFor();
  await expectAccessible(page, "Selector de organización abierto");
  await page.getByRole("button", { name: SEMINARY }).last().click();
  await nav(page).getByRole("link", { name: "Documentos" }).waitFor();
  await nav(page).getByRole("button", { name: "Multimedia" }).waitFor({ state: "detached" });
  expect(await chatLink(page).count()).toBe(0);
  expect(await page.evaluate(() => window.localStorage.getItem("orvanta_current_org_id"))).not.toBeNull();

  await page.reload();
  await nav(page).getByRole("button", { name: "Seminario" }).waitFor();
  expect(await selector(page).textContent()).toBe(SEMINARY);
  expect(await chatLink(page).count()).toBe(0);
  expect(await nav(page).getByRole("button", { name: "Multimedia" }).count()).toBe(0);

  // The organization without chat: its chat path sends the user to the dashboard.
  const seminaryId = await page.evaluate(() => window.localStorage.getItem("orvanta_current_org_id"));
  await page.goto(`${server.url}/organizations/${seminaryId}/chat`);
  await page.waitForURL("**/dashboard");
});

test("the sidebar collapses to icons, remembers it, and unknown paths show the not-found page", async ({
  server,
  page,
}) => {
  await seedDemo(server);
  await signInThroughForm(page, server.url, ANA);
  await page.getByRole("button", { name: "Colapsar sidebar" }).click();
  await page.getByRole("button", { name: "Expandir sidebar" }).waitFor();
  await page.reload();
  await page.getByRole("button", { name: "Expandir sidebar" }).waitFor();
  // Collapsed, the selector shows the organization's first letter and keeps its name as label.
  expect(await page.getByRole("button", { name: CHURCH }).first().textContent()).toBe("I");

  await expectAccessible(page, "Barra lateral colapsada");

  // A collapsed section opens its flyout on hover, beside the list and not clipped by it.
  for (const [section, first] of [
    ["Multimedia", "Cantos"],
    ["Seminario", "Cursos"],
    ["Administración", "Panel"],
  ] as const) {
    await nav(page).getByRole("button", { name: section }).hover();
    const flyout = page.getByRole("navigation", { name: section });
    await flyout.getByRole("link").first().waitFor();
    expect(await flyout.getByRole("link").first().textContent()).toBe(first);
    await expectVisibleAtItsCentre(flyout.getByRole("link").first());
  }
  await expectAccessible(page, "Flyout de sección");
  await page.getByRole("navigation", { name: "Administración" }).getByRole("link", { name: "Panel" }).click();
  await page.waitForURL("**/admin");
  await page.mouse.move(600, 300);
  await page.getByRole("navigation", { name: "Administración" }).waitFor({ state: "detached" });

  // The organization selector's and the user block's flyouts lie over the page too.
  await page.getByRole("button", { name: CHURCH }).first().click();
  const organizations = page.getByRole("list", { name: "Organizaciones" });
  await expectVisibleAtItsCentre(organizations.getByRole("button").first());
  await expectAccessible(page, "Selector de organización colapsado");
  await page.keyboard.press("Escape");
  await organizations.waitFor({ state: "detached" });
  await page.getByRole("button", { name: "Opciones de usuario" }).hover();
  const profileLink = page.getByRole("link", { name: "Mi perfil" });
  await profileLink.waitFor();
  await expectVisibleAtItsCentre(profileLink);
  await expectAccessible(page, "Opciones de usuario");

  await page.goto(`${server.url}/no/existe`);
  await page.getByRole("heading", { name: "Página no encontrada" }).waitFor();
  await expectAccessible(page, "Página no encontrada");
  await page.getByRole("link", { name: "Volver al inicio" }).click();
  await page.waitForURL("**/dashboard");
});

test("a message stored for the user raises the chat badge live", async ({ server, page }) => {
  await seedDemo(server);
  await signInThroughForm(page, server.url, ANA);
  await expectBadge(page, "4");
  await carlosWritesToAna(server.url, "¿Nos vemos el domingo?");
  await expectBadge(page, "5");
});

async function freePort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const address = probe.address();
  await new Promise<void>((resolve) => probe.close(() => resolve()));
  if (address === null || typeof address === "string") throw new Error("no port");
  return address.port;
}

test("after a server restart the channel reconnects and the badge still updates", async ({ page }) => {
  const dataDir = await mkdtemp(join(tmpdir(), "orvanta-frame-"));
  const env = { ORVANTA_DATA_DIR: dataDir, ORVANTA_PORT: String(await freePort()) };
  let server = await startServer(env);
  try {
    await seedDemo(server, { ORVANTA_DATA_DIR: dataDir });
    await signInThroughForm(page, server.url, ANA);
    await expectBadge(page, "4");
    const connects = () => (server.output().match(/GET \/api\/ws 101/g) ?? []).length;
    await vi.waitFor(() => expect(connects()).toBeGreaterThan(0), { timeout: 10_000 });

    await server.stop();
    server = await startServer(env);
    await vi.waitFor(() => expect(connects()).toBeGreaterThan(0), { timeout: 30_000, interval: 200 });

    await carlosWritesToAna(server.url, "Seguimos conectados");
    await expectBadge(page, "5");
  } finally {
    await server.stop();
    await rm(dataDir, { recursive: true, force: true });
  }
});

test("platform staff see the platform section; a user of no organization sees only the fixed items", async ({
  server,
  page,
}) => {
  await seedDemo(server);
  await signInThroughForm(page, server.url, "admin@demo.orvanta.test");
  await nav(page).getByRole("button", { name: "Plataforma" }).click();
  for (const child of [
    "Panel",
    "Historias",
    "Organizaciones",
    "Facturación",
    "Moderación",
    "Soporte",
    "Staff",
  ]) {
    // "Organizaciones" is also a fixed item: the platform child is the later one.
    await nav(page).getByRole("link", { name: child, exact: true }).last().waitFor();
  }
  // No organization: no selector and no organization sections.
  expect(await page.getByRole("button", { name: "Seleccionar organización" }).count()).toBe(0);
  expect(await nav(page).getByRole("button", { name: "Administración" }).count()).toBe(0);
  expect(await nav(page).getByRole("link").count()).toBe(4 + 13);
  await expectAccessible(page, "Barra lateral del staff");
});
