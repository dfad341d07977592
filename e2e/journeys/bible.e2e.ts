import type { Page } from "playwright-core";
import { expectAccessible } from "../harness/accessibility";
import { bibleImported } from "../harness/demo";
import { expect, test } from "../harness/fixtures";

const readingText = (page: Page) => page.getByRole("region", { name: "Texto del capítulo" });
const verse = (page: Page, n: number) => readingText(page).locator(`[data-verse="${n}"]`);
const bookTile = (page: Page, name: string) => page.locator(`button[title="${name}"]`);
const chapterButton = (page: Page, book: string, n: number) =>
  page
    .getByRole("region", { name: `${book} — Capítulos` })
    .getByRole("button", { name: String(n), exact: true });
const quickSearchField = (page: Page) => page.getByPlaceholder("Escribe una referencia... (ej. Juan 3:16)");
/** The book tile's name, or the text of whatever else has the keyboard focus. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement as HTMLElement | null;
    return element?.title || element?.textContent?.trim() || element?.tagName || "";
  });

test.beforeEach(({ page }) => {
  page.setDefaultTimeout(15_000);
  page.on("pageerror", (error) => console.error("page error:", error.message));
});

test("pick Juan 3 in the book grid and read it", async ({ server, page }) => {
  await bibleImported(server);
  await page.goto(`${server.url}/bible`);
  await page.getByText("Selecciona un libro y capítulo").waitFor();
  // Signed out, the reader still sits in the application frame with its sidebar.
  await page.getByRole("navigation", { name: "Navegación principal" }).waitFor();
  await expectAccessible(page, "Biblia");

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
  await expectAccessible(page, "Biblia");
}, 180_000); // the first journey also waits for the server's Bible import

test("Space opens the quick search and a typed reference lands at the verse", async ({ server, page }) => {
  await bibleImported(server);
  await page.goto(`${server.url}/bible/genesis/1`);
  await page.getByRole("heading", { name: "Genesis 1" }).waitFor();

  await page.keyboard.press("Space");
  const field = page.getByPlaceholder("Escribe una referencia... (ej. Juan 3:16)");
  await field.waitFor();
  await field.fill("Jn 3:16");
  await page.getByText("juan 3:16", { exact: true }).waitFor();
  await expectAccessible(page, "Biblia");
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
  await bibleImported(server);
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
  await expectAccessible(page, "Biblia");
});

test("selecting a verse lists its cross-references and one opens its passage", async ({ server, page }) => {
  await bibleImported(server);
  await page.goto(`${server.url}/bible/juan/3`);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();

  await verse(page, 16).click();
  const panel = page.getByRole("complementary", { name: "Referencias cruzadas" });
  await panel.waitFor();
  expect(await panel.getByText("v. 16").count()).toBe(1);
  expect(await panel.getByRole("link").first().textContent()).toBe("Genesis 22:12");
  await expectAccessible(page, "Biblia");

  await panel.getByRole("link", { name: "1 Juan 4:9" }).click();
  await readingText(page).locator('[data-verse="9"][aria-pressed="true"]').waitFor();
  expect(page.url()).toMatch(/\/bible\/1-juan\/4\?verse=9$/);
  await page.getByRole("heading", { name: "1 Juan 4" }).waitFor();
  expect(await verse(page, 9).textContent()).toContain("En esto se mostró el amor de Dios");
});

test("a reference beyond the book's chapters ends in the chapter error", async ({ server, page }) => {
  await bibleImported(server);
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

test("the book grid is one tab stop worked with the arrows, Enter and Space", async ({ server, page }) => {
  await bibleImported(server);
  await page.goto(`${server.url}/bible`);
  await page.getByText("Selecciona un libro y capítulo").waitFor();

  // Tab from the top of the page reaches the grid at its first book.
  for (let presses = 0; (await focused(page)) !== "Genesis"; presses++) {
    expect(presses).toBeLessThan(60);
    await page.keyboard.press("Tab");
  }
  // The next Tab leaves the grid; Shift+Tab comes back to the same tile.
  await page.keyboard.press("Tab");
  expect(
    await bookTile(page, "Genesis").evaluate((tile) => tile.parentElement?.contains(document.activeElement)),
  ).toBe(false);
  await page.keyboard.press("Shift+Tab");
  expect(await focused(page)).toBe("Genesis");

  // Arrows move by one book, or by one row of eleven; Home and End go to the ends.
  for (const [key, book] of [
    ["ArrowRight", "Exodo"],
    ["ArrowDown", "1 Cronicas"],
    ["ArrowDown", "Jeremias"],
    ["ArrowDown", "Habacuc"],
    ["ArrowUp", "Jeremias"],
    ["ArrowLeft", "Isaias"],
    ["End", "Apocalipsis"],
    ["Home", "Genesis"],
  ] as const) {
    await page.keyboard.press(key);
    expect(await focused(page)).toBe(book);
  }
  for (let n = 0; n < 3; n++) await page.keyboard.press("ArrowDown");
  for (let n = 0; n < 9; n++) await page.keyboard.press("ArrowRight");
  expect(await focused(page)).toBe("Juan");

  // Space opens the quick search instead of choosing the book; closing it gives the focus back.
  await page.keyboard.press("Space");
  await quickSearchField(page).waitFor();
  expect(await bookTile(page, "Juan").getAttribute("aria-pressed")).toBe("false");
  await page.keyboard.press("Escape");
  await quickSearchField(page).waitFor({ state: "detached" });
  expect(await focused(page)).toBe("Juan");

  // Enter opens the book; its chapters are the next tab stop, worked the same way.
  await page.keyboard.press("Enter");
  expect(await bookTile(page, "Juan").getAttribute("aria-pressed")).toBe("true");
  await chapterButton(page, "Juan", 1).waitFor();
  await page.keyboard.press("Tab");
  expect(await focused(page)).toBe("1");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  expect(await focused(page)).toBe("3");
  await page.keyboard.press("Enter");
  await page.waitForURL(/\/bible\/juan\/3$/);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();
});

test("on a narrow window the chosen versions outlive trips to the book list", async ({ server, page }) => {
  await bibleImported(server);
  await page.setViewportSize({ width: 800, height: 1000 });
  await page.goto(`${server.url}/bible/juan/3`);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();

  const selectors = page.getByRole("button", { name: "Seleccionar versión de la Biblia" });
  const choose = async (selector: number, version: RegExp) => {
    await selectors.nth(selector).click();
    await page
      .getByRole("listbox", { name: "Versiones de la Biblia" })
      .getByRole("option", { name: version })
      .click();
  };
  await choose(0, /King James Version/);
  await page.getByRole("button", { name: "Modo paralelo" }).click();
  await choose(1, /World English Bible/);

  const kept = async (chapter: number, firstWords: string) => {
    await page.waitForURL(new RegExp(`/bible/juan/${chapter}$`));
    await expect.poll(() => verse(page, 1).textContent()).toContain(firstWords);
    expect(await selectors.allTextContents()).toEqual(["KJV", "WEB"]);
    expect(await page.getByRole("button", { name: "Modo paralelo" }).getAttribute("aria-pressed")).toBe(
      "true",
    );
  };
  await kept(3, "There was a man of the Pharisees");
  await expectAccessible(page, "Biblia");

  // The book list takes the reading pane away; the next chapter picked there brings it back.
  await page.getByRole("tab", { name: "Libros" }).click();
  await chapterButton(page, "Juan", 4).click();
  await kept(4, "When therefore the Lord knew");

  // A book tile clears the chapter until one is picked.
  await page.getByRole("tab", { name: "Libros" }).click();
  await bookTile(page, "Juan").click();
  await chapterButton(page, "Juan", 5).click();
  await kept(5, "After this there was a feast of the Jews");
});

test("the reader passes the accessibility check in the dark theme at the large font size", async ({
  server,
  page,
}) => {
  await bibleImported(server);
  await page.addInitScript(() =>
    localStorage.setItem("orvanta-appearance", JSON.stringify({ theme: "dark", fontSize: "large" })),
  );
  await page.goto(`${server.url}/bible/juan/3`);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();
  expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(true);
  await page.getByRole("button", { name: "Modo paralelo" }).click();
  await page.getByRole("region", { name: "Versión paralela KJV" }).waitFor();
  await expectAccessible(page, "Biblia (tema oscuro, letra grande)");
});
