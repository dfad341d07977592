import type { Page } from "playwright-core";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { apiSignIn, seedDemo, signInThroughForm } from "../harness/demo";
import { expect, test } from "../harness/fixtures";

// The demo church keeps a repertoire; its members hold every role. The journeys find the church
// and who plays which part through the real calls.
const PEOPLE = [
  "ana@demo.orvanta.test",
  "carlos@demo.orvanta.test",
  "lucia@demo.orvanta.test",
  "mateo@demo.orvanta.test",
  "elena@demo.orvanta.test",
];
const JOURNEY_TIMEOUT = 180_000;
const STEP_TIMEOUT = 30_000;

interface Org {
  id: string;
  role: string;
  enabledFeatures: Record<string, boolean> | null;
}

interface Scene {
  orgId: string;
  /** The email of the member holding each role there. */
  byRole: Record<string, string>;
}

async function call(base: string, token: string, method: string, path: string, body?: unknown) {
  return fetch(`${base}${path}`, {
    method,
    headers: {
      Authorization: `Bearer ${token}`,
      ...(body === undefined ? {} : { "Content-Type": "application/json" }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

/** The organization with worship on where the demo people hold the most roles, and who holds which. */
async function findScene(base: string): Promise<Scene> {
  const roles = new Map<string, Record<string, string>>();
  for (const email of PEOPLE) {
    const token = await apiSignIn(base, email);
    const orgs = (await (await call(base, token, "GET", "/api/organizations")).json()) as { data: Org[] };
    for (const org of orgs.data) {
      if (org.enabledFeatures?.worship === false) continue;
      roles.set(org.id, { ...roles.get(org.id), [org.role]: email });
    }
  }
  const [orgId, byRole] =
    [...roles.entries()].sort((a, b) => Object.keys(b[1]).length - Object.keys(a[1]).length)[0] ?? [];
  if (!orgId || !byRole?.viewer || !byRole.contributor || !byRole.manager)
    throw new Error("the demo has no organization with a viewer, a contributor and a manager");
  return { orgId, byRole };
}

const main = (page: Page) => page.getByRole("main");
const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });

test("a contributor writes a song with chords in the editor and finds it on its page", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  const contributor = scene.byRole.contributor as string;
  await signInThroughForm(page, server.url, contributor, { orgId: scene.orgId });

  await nav(page).getByRole("button", { name: "Multimedia" }).click();
  await nav(page).locator(`a[href="/organizations/${scene.orgId}/worship"]`).click();
  const repertoire = main(page).getByRole("list", { name: "Repertorio" });
  const firstSong = repertoire.getByRole("listitem").first();
  await firstSong.waitFor();
  await expectAccessibleInEveryAppearance(page, "Cantos", () => firstSong.waitFor());

  await main(page).getByRole("link", { name: "Crear", exact: true }).click();
  await main(page).getByRole("heading", { name: "Crear canto" }).waitFor();
  await main(page).getByText("Escribe la letra para ver los slides").waitFor();
  await expectAccessible(page, "Crear canto");

  const lyrics = "[G]Cantad al [C]Señor\n[D]un cántico nuevo\n\n\n[G]   [D]\nAleluya, aleluya\n";
  await main(page).getByLabel("Titulo").fill("  Cantad al Señor  ");
  await main(page).getByLabel("Autor").fill("Coro de la iglesia");
  await main(page).getByLabel("Categoria").selectOption({ label: "Alabanza" });
  await main(page).getByLabel("Tonalidad").fill("G");
  await main(page).getByLabel("Tempo (BPM)").fill("96");
  await main(page).getByLabel("Letra").fill(lyrics);
  const preview = main(page).getByRole("region", { name: "Vista previa de slides" });
  // One slide per block, shown as typed: chord marks included.
  const slides = preview.getByRole("button");
  await expect.poll(() => slides.count()).toBe(2);
  expect(await slides.nth(0).innerText()).toContain("[G]Cantad al [C]Señor");
  expect(await slides.nth(1).innerText()).toContain("Aleluya, aleluya");
  await expectAccessible(page, "Crear canto con vista previa");

  await main(page).getByRole("button", { name: "Crear canto" }).click();
  await main(page).getByRole("heading", { name: "Cantad al Señor", level: 1 }).waitFor();
  for (const chip of ["Alabanza", "Tonalidad: G", "96 BPM"])
    await main(page).getByText(chip, { exact: true }).waitFor();
  await main(page).getByRole("link", { name: "Editar" }).waitFor();
  expect(await main(page).getByRole("button", { name: "Eliminar" }).count()).toBe(0);
  await expectAccessible(page, "Canto");

  // Stored exactly as typed, the title trimmed.
  const songId = new URL(page.url()).pathname.split("/").at(-1) as string;
  const token = await apiSignIn(server.url, contributor);
  const stored = (await (
    await call(server.url, token, "GET", `/api/organizations/${scene.orgId}/worship/songs/${songId}`)
  ).json()) as { data: { title: string; lyrics: string; tempo: number } };
  expect(stored.data).toMatchObject({ title: "Cantad al Señor", lyrics, tempo: 96 });
});

test("each role sees the song's actions it may take, and a manager deletes the song", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const scene = await findScene(server.url);
  const manager = scene.byRole.manager as string;
  const token = await apiSignIn(server.url, manager);
  const created = await call(server.url, token, "POST", `/api/organizations/${scene.orgId}/worship/songs`, {
    title: "Canto para borrar",
    lyrics: "Uno\n\nDos",
  });
  expect(created.status).toBe(201);
  const songId = ((await created.json()) as { data: { id: string } }).data.id;
  const address = `${server.url}/organizations/${scene.orgId}/worship/songs/${songId}`;
  const heading = (p: Page) => main(p).getByRole("heading", { name: "Canto para borrar", level: 1 });

  await signInThroughForm(page, server.url, scene.byRole.viewer as string, { orgId: scene.orgId });
  await page.goto(address);
  await heading(page).waitFor();
  expect(await main(page).getByRole("link", { name: "Editar" }).count()).toBe(0);
  expect(await main(page).getByRole("button", { name: "Eliminar" }).count()).toBe(0);

  // Signed out first: the next person signs in on the same browser.
  await page.context().clearCookies();
  await page.evaluate(() => window.localStorage.clear());
  await signInThroughForm(page, server.url, manager, { orgId: scene.orgId });
  await page.goto(address);
  await heading(page).waitFor();
  await main(page).getByRole("link", { name: "Editar" }).waitFor();
  page.once("dialog", (dialog) => {
    expect(dialog.message()).toBe("Esta seguro de eliminar este canto?");
    void dialog.accept();
  });
  await main(page).getByRole("button", { name: "Eliminar" }).click();
  await page.waitForURL(`**/organizations/${scene.orgId}/worship`);
  await main(page).getByRole("list", { name: "Repertorio" }).getByRole("listitem").first().waitFor();
  expect(await main(page).getByText("Canto para borrar").count()).toBe(0);
  const gone = await call(
    server.url,
    token,
    "GET",
    `/api/organizations/${scene.orgId}/worship/songs/${songId}`,
  );
  expect(gone.status).toBe(404);
});
