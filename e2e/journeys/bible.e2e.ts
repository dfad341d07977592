import type { Page } from "playwright-core";
import { expect, test } from "../harness/fixtures";
import type { RunningServer } from "../harness/server";

// The server imports the Bible texts in the background after it starts listening.
async function bibleReady(server: RunningServer): Promise<void> {
  const deadline = Date.now() + 60_000;
  while (Date.now() < deadline) {
    const answer = await fetch(`${server.url}/api/bible/versions`);
    if (answer.status === 200) return;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error(`the Bible texts were not imported in time:\n${server.output()}`);
}

const readingText = (page: Page) => page.getByRole("region", { name: "Texto del capítulo" });
const verse = (page: Page, n: number) => readingText(page).locator(`[data-verse="${n}"]`);

test.beforeEach(({ page }) => {
  page.setDefaultTimeout(15_000);
  page.on("pageerror", (error) => console.error("page error:", error.message));
});

test("pick Juan 3 in the book grid and read it", async ({ server, page }) => {
  await bibleReady(server);
  await page.goto(`${server.url}/bible`);
  await page.getByText("Selecciona un libro y capítulo").waitFor();
  // Signed out, the reader still sits in the application frame with its sidebar.
  await page.getByRole("navigation", { name: "Navegación principal" }).waitFor();

  await page.locator('button[title="Juan"]').click();
  await page
    .getByRole("region", { name: "Juan — Capítulos" })
    .getByRole("button", { name: "3", exact: true })
    .click();

  await page.waitForURL(/\/bible\/juan\/3$/);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();
  expect(await verse(page, 16).textContent()).toContain("Porque de tal manera amó Dios al mundo");
  // The server offers no "rvr1960": the reader starts with its first version and says so.
  expect(await page.getByRole("button", { name: "Seleccionar versión de la Biblia" }).textContent()).toBe(
    "RV1909",
  );
  expect(await page.getByTitle("Versión en uso").textContent()).toBe("RV1909");
  // Juan 3 has 36 verses in this version: the verse grid offers them.
  expect(await page.getByRole("region", { name: "Versículos" }).getByRole("button").count()).toBe(36);
}, 180_000); // the first journey also waits for the server's Bible import

test("Space opens the quick search and a typed reference lands at the verse", async ({ server, page }) => {
  await bibleReady(server);
  await page.goto(`${server.url}/bible/genesis/1`);
  await page.getByRole("heading", { name: "Genesis 1" }).waitFor();

  await page.keyboard.press("Space");
  const field = page.getByPlaceholder("Escribe una referencia... (ej. Juan 3:16)");
  await field.waitFor();
  await field.fill("Jn 3:16");
  await page.getByText("juan 3:16", { exact: true }).waitFor();
  await field.press("Enter");

  // The target verse is marked for two seconds once its chapter has loaded.
  await readingText(page).locator('[data-verse="16"][aria-pressed="true"]').waitFor();
  expect(page.url()).toMatch(/\/bible\/juan\/3\?verse=16$/);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();
  // Scrolling to the verse may still be under way when it is marked.
  const viewport = page.viewportSize();
  await expect
    .poll(async () => {
      const box = await verse(page, 16).boundingBox();
      return Boolean(box && viewport && box.y >= 0 && box.y + box.height <= viewport.height);
    })
    .toBe(true);
  expect(await field.count()).toBe(0);
});

test("parallel reading shows a second version beside the first", async ({ server, page }) => {
  await bibleReady(server);
  await page.goto(`${server.url}/bible/juan/3`);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();

  await page.getByRole("button", { name: "Modo paralelo" }).click();
  const parallel = page.getByRole("region", { name: "Versión paralela KJV" });
  await parallel.waitFor();
  expect(await parallel.textContent()).toContain("For God so loved the world");

  // Choose another second version from the list.
  const selectors = page.getByRole("button", { name: "Seleccionar versión de la Biblia" });
  expect(await selectors.count()).toBe(2);
  await selectors.nth(1).click();
  await page
    .getByRole("listbox", { name: "Versiones de la Biblia" })
    .getByRole("option", { name: /World English Bible/ })
    .click();
  const web = page.getByRole("region", { name: "Versión paralela WEB" });
  await web.waitFor();
  expect(await web.textContent()).toContain("For God so loved the world");

  const main = await readingText(page).boundingBox();
  const second = await web.boundingBox();
  expect(main && second && second.x >= main.x + main.width).toBe(true);
  expect(await readingText(page).textContent()).toContain("Porque de tal manera");
});

test("selecting a verse lists its cross-references and one opens its passage", async ({ server, page }) => {
  await bibleReady(server);
  await page.goto(`${server.url}/bible/juan/3`);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();

  await verse(page, 16).click();
  const panel = page.getByRole("complementary", { name: "Referencias cruzadas" });
  await panel.waitFor();
  expect(await panel.getByText("v. 16").count()).toBe(1);
  expect(await panel.getByRole("link").first().textContent()).toBe("Genesis 22:12");

  await panel.getByRole("link", { name: "1 Juan 4:9" }).click();
  await readingText(page).locator('[data-verse="9"][aria-pressed="true"]').waitFor();
  expect(page.url()).toMatch(/\/bible\/1-juan\/4\?verse=9$/);
  await page.getByRole("heading", { name: "1 Juan 4" }).waitFor();
  expect(await verse(page, 9).textContent()).toContain("En esto se mostró el amor de Dios");
});

test("a reference beyond the book's chapters ends in the chapter error", async ({ server, page }) => {
  await bibleReady(server);
  await page.goto(`${server.url}/bible`);
  await page
    .getByRole("button", { name: /Buscar/ })
    .first()
    .click();
  await page.getByPlaceholder("Escribe una referencia... (ej. Juan 3:16)").fill("Judas 5");
  await page.keyboard.press("Enter");
  await page.waitForURL(/\/bible\/judas\/5$/);
  await page.getByText("Error al cargar el capítulo").waitFor();
});
