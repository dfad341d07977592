import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { vi } from "vitest";
import { expect, test } from "../harness/fixtures";
import { serverBinary } from "../harness/paths";
import { type RunningServer, startServer } from "../harness/server";

const PASSWORD = "demo-frame-2026";
const ANA = "ana@demo.orvanta.test";
const CARLOS = "carlos@demo.orvanta.test";
const CHURCH = "Iglesia Comunidad de Gracia";
const SEMINARY = "Seminario Bíblico del Norte";

/** Runs the server's demo seed into the data folder of a running server. */
async function seedDemo(server: RunningServer, env: Record<string, string> = {}) {
  const child = spawn(serverBinary, ["seed-demo"], {
    env: {
      ...process.env,
      ORVANTA_DATA_DIR: server.dataDir,
      ORVANTA_DATABASE_URL: "",
      ORVANTA_DEMO_PASSWORD: PASSWORD,
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const code = await new Promise<number | null>((resolve) => child.once("exit", resolve));
  if (code !== 0) throw new Error(`seed-demo failed (${code}):\n${output}`);
}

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

async function signIn(page: Page, base: string, email: string) {
  await page.goto(`${base}/login`);
  await page.getByLabel("Correo electrónico", { exact: true }).fill(email);
  await page.getByLabel("Contraseña", { exact: true }).fill(PASSWORD);
  await page.getByRole("button", { name: "Iniciar sesión" }).click();
  await page.waitForURL("**/dashboard");
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });
const chatLink = (page: Page) => nav(page).getByRole("link", { name: /^Chat/ });
const selector = (page: Page) =>
  page.getByRole("button", { name: new RegExp(`^(${CHURCH}|${SEMINARY})$`) }).first();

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
  await signIn(page, server.url, ANA);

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

  await selector(page).click();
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
  await signIn(page, server.url, ANA);
  await page.getByRole("button", { name: "Colapsar sidebar" }).click();
  await page.getByRole("button", { name: "Expandir sidebar" }).waitFor();
  await page.reload();
  await page.getByRole("button", { name: "Expandir sidebar" }).waitFor();
  // Collapsed, the selector shows the organization's first letter and keeps its name as label.
  expect(await page.getByRole("button", { name: CHURCH }).first().textContent()).toBe("I");

  // A collapsed section opens its flyout on hover.
  await nav(page).getByRole("button", { name: "Multimedia" }).hover();
  await page
    .getByRole("navigation", { name: "Multimedia" })
    .getByRole("link", { name: "Servicios" })
    .waitFor();

  await page.goto(`${server.url}/no/existe`);
  await page.getByRole("heading", { name: "Página no encontrada" }).waitFor();
  await page.getByRole("link", { name: "Volver al inicio" }).click();
  await page.waitForURL("**/dashboard");
});

test("a message stored for the user raises the chat badge live", async ({ server, page }) => {
  await seedDemo(server);
  await signIn(page, server.url, ANA);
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
    await signIn(page, server.url, ANA);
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
  await signIn(page, server.url, "admin@demo.orvanta.test");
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
});
