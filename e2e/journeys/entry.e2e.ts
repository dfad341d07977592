import { readdir, readFile } from "node:fs/promises";
import { expectAccessible } from "../harness/accessibility";
import { expect, test } from "../harness/fixtures";
import { clientDist, repoRoot } from "../harness/paths";

test("the server serves the client and it mounts into #root", async ({ server, page }) => {
  const health = await fetch(`${server.url}/api/health`);
  expect(health.status).toBe(200);
  expect(await health.json()).toMatchObject({ status: "ok" });

  await page.goto(`${server.url}/`);
  await page.locator("#root > *").first().waitFor();
  expect(await page.locator("#root").evaluate((root) => root.childElementCount)).toBeGreaterThan(0);
  expect(await page.title()).toBe("Orvanta - Seminario digital cristiano");
  await page.getByRole("heading", { name: "Iniciar sesión" }).waitFor();
  await expectAccessible(page, "Inicio");
});

test("a client route deep link loads the entry document", async ({ server, page }) => {
  const response = await page.goto(`${server.url}/worship/display`);
  expect(response?.status()).toBe(200);
  await page.locator("#root > *").first().waitFor();
});

// The key that signs the desktop client's calls stays in the shell's own build; the files the
// server hands to any browser must not carry it.
test("the browser edition's files do not hold the request-signing key", async ({ server }) => {
  const key =
    process.env.ORVANTA_SIGNING_KEY || (await readFile(`${repoRoot}.orvanta/signing-key`, "utf8")).trim();
  expect(key.length).toBeGreaterThan(0);
  const entry = await (await fetch(`${server.url}/`)).text();
  const scripts = [...entry.matchAll(/(?:src|href)="(\/assets\/[^"]+\.js)"/g)].map((match) => match[1]);
  expect(scripts.length).toBeGreaterThan(0);
  for (const name of await readdir(`${clientDist}/assets`)) {
    expect(await readFile(`${clientDist}/assets/${name}`, "utf8"), name).not.toContain(key);
  }
  for (const script of scripts)
    expect(await (await fetch(`${server.url}${script}`)).text()).not.toContain(key);
});
