import { spawn } from "node:child_process";
import type { Page } from "playwright-core";
import { vi } from "vitest";
import { serverBinary } from "./paths";
import type { RunningServer } from "./server";

/** The password every demo account gets in the journeys. */
export const DEMO_PASSWORD = "demo-frame-2026";
export const ANA = "ana@demo.orvanta.test";
export const CARLOS = "carlos@demo.orvanta.test";

/**
 * Signs in through the login form and waits for the dashboard; with `orgId`, that organization
 * becomes the current one, as the selector would make it.
 */
export async function signInThroughForm(
  page: Page,
  base: string,
  email: string,
  options: { password?: string; orgId?: string } = {},
): Promise<void> {
  await page.goto(`${base}/login`);
  await page.getByLabel("Correo electrónico", { exact: true }).fill(email);
  await page.getByLabel("Contraseña", { exact: true }).fill(options.password ?? DEMO_PASSWORD);
  await page.getByRole("button", { name: "Iniciar sesión" }).click();
  await page.waitForURL("**/dashboard");
  if (options.orgId) {
    await page.evaluate((id) => window.localStorage.setItem("orvanta_current_org_id", id), options.orgId);
    await page.reload();
  }
}

/** Runs the server's demo seed into the data folder (or database) of a running server. */
export async function seedDemo(server: RunningServer, env: Record<string, string> = {}): Promise<void> {
  const child = spawn(serverBinary, ["seed-demo"], {
    env: {
      ...process.env,
      ORVANTA_DATA_DIR: server.dataDir,
      ORVANTA_DATABASE_URL: "",
      ORVANTA_DEMO_PASSWORD: DEMO_PASSWORD,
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

/**
 * A fresh server first imports its Bible texts in long write transactions; until then the Bible
 * calls answer 503 and a sign-up may wait past the database's lock timeout. Resolves once the
 * import has ended.
 */
export async function bibleImported(server: RunningServer): Promise<void> {
  await vi.waitFor(
    async () => {
      const response = await fetch(`${server.url}/api/bible/versions`);
      if (response.status === 503) throw new Error("the server is still importing its Bible texts");
    },
    { timeout: 120_000, interval: 500 },
  );
}

async function answer<T>(response: Response, status: number): Promise<T> {
  if (response.status !== status)
    throw new Error(`${response.url}: ${response.status} ${await response.text()}`);
  return ((await response.json()) as { data: T }).data;
}

/** A demo user, signed in as the browser edition would (unsigned calls). */
export async function apiSignIn(base: string, email: string): Promise<string> {
  const response = await fetch(`${base}/api/auth/login`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password: DEMO_PASSWORD }),
  });
  return (await answer<{ accessToken: string }>(response, 200)).accessToken;
}

/** A demo user signed in through the API, with the demo church and a reader of its calls. */
async function inTheDemoChurch(base: string, email: string) {
  const token = await apiSignIn(base, email);
  const get = async <T>(path: string) =>
    answer<T>(await fetch(`${base}${path}`, { headers: { Authorization: `Bearer ${token}` } }), 200);
  const church = (await get<Array<{ id: string; slug: string }>>("/api/organizations")).find(
    (org) => org.slug === "comunidad-de-gracia",
  );
  if (!church) throw new Error("the demo church is missing");
  return { token, churchId: church.id, get };
}

/** How many messages in the demo church the server counts as unread for a demo user. */
export async function unreadInTheChurch(base: string, email: string): Promise<number> {
  const { churchId, get } = await inTheDemoChurch(base, email);
  const conversations = await get<Array<{ unreadCount: number }>>(
    `/api/organizations/${churchId}/conversations`,
  );
  return conversations.reduce((sum, conversation) => sum + conversation.unreadCount, 0);
}

/** Carlos writes to his direct conversation with Ana in the demo church, through the real call. */
export async function carlosWritesToAna(base: string, text: string): Promise<void> {
  const { token, churchId, get } = await inTheDemoChurch(base, CARLOS);
  const conversations = await get<Array<{ id: string; type: string }>>(
    `/api/organizations/${churchId}/conversations`,
  );
  const direct = conversations.find((c) => c.type === "direct");
  if (!direct) throw new Error("the demo direct conversation is missing");
  await answer(
    await fetch(`${base}/api/organizations/${churchId}/conversations/${direct.id}/messages`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify({ content: text }),
    }),
    201,
  );
}
