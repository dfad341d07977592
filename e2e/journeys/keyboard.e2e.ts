import type { Locator, Page } from "playwright-core";
import { expectAccessible } from "../harness/accessibility";
import { bibleImported, DEMO_PASSWORD, seedDemo } from "../harness/demo";
import { expect, test } from "../harness/fixtures";

// Everything here is done with real key presses only: no click, no hover, no focus() call.
const CHURCH = "Iglesia Comunidad de Gracia";
const SEMINARY = "Seminario Bíblico del Norte";

const isFocused = (target: Locator) => target.evaluate((element) => element === document.activeElement);

/** Presses Tab (or Shift+Tab) until `target` has the focus; fails after `limit` presses. */
async function tabTo(page: Page, target: Locator, { limit = 60, backwards = false } = {}) {
  await target.waitFor();
  for (let presses = 0; presses < limit; presses += 1) {
    if (await isFocused(target)) return;
    await page.keyboard.press(backwards ? "Shift+Tab" : "Tab");
  }
  throw new Error(`Tab never reached ${target} in ${limit} presses`);
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });

test("sign in, switch the organization and open a Bible chapter with the keyboard alone", async ({
  server,
  page,
}) => {
  page.setDefaultTimeout(30_000);
  await seedDemo(server);
  await bibleImported(server);

  await page.goto(`${server.url}/login`);
  await tabTo(page, page.getByLabel("Correo electrónico", { exact: true }));
  await page.keyboard.type("ana@demo.orvanta.test");
  await page.keyboard.press("Tab");
  expect(await isFocused(page.getByLabel("Contraseña", { exact: true }))).toBe(true);
  await page.keyboard.type(DEMO_PASSWORD);
  await page.keyboard.press("Enter");
  await page.waitForURL("**/dashboard");

  // The organization selector: Enter opens it, Tab walks its list, Enter chooses.
  const selector = page.getByRole("complementary").getByRole("button", { name: CHURCH, exact: true });
  await tabTo(page, selector);
  await page.keyboard.press("Enter");
  const list = page.getByRole("list", { name: "Organizaciones" });
  await tabTo(page, list.getByRole("button", { name: SEMINARY }));
  await page.keyboard.press("Enter");
  await list.waitFor({ state: "detached" });
  await page.getByRole("complementary").getByRole("button", { name: SEMINARY, exact: true }).waitFor();
  await nav(page).getByRole("link", { name: "Documentos" }).waitFor();
  // Escape closes the list and leaves the focus on the selector.
  await page.keyboard.press("Enter");
  await list.waitFor();
  await page.keyboard.press("Escape");
  await list.waitFor({ state: "detached" });
  expect(await isFocused(page.getByRole("complementary").getByRole("button", { name: SEMINARY }))).toBe(true);

  // The Bible: the sidebar's link, then a book tile and a chapter with Tab and Enter.
  await tabTo(page, nav(page).getByRole("link", { name: "Biblia" }));
  await page.keyboard.press("Enter");
  await page.waitForURL("**/bible");
  const firstBook = page.locator(".grid-cols-11 > button").first();
  await tabTo(page, firstBook);
  const book = await firstBook.getAttribute("title");
  await page.keyboard.press("Enter");
  const chapters = page.getByRole("region", { name: `${book} — Capítulos` });
  await tabTo(page, chapters.getByRole("button", { name: "1", exact: true }), { limit: 120 });
  await page.keyboard.press("Enter");
  await page.waitForURL(/\/bible\/[^/]+\/1$/);
  await page.getByRole("heading", { name: /\b1$/ }).first().waitFor();
});

test("the collapsed sidebar's flyouts open on focus, take Tab into them and close on Escape", async ({
  server,
  page,
}) => {
  page.setDefaultTimeout(30_000);
  await seedDemo(server);
  await page.goto(`${server.url}/login`);
  await tabTo(page, page.getByLabel("Correo electrónico", { exact: true }));
  await page.keyboard.type("ana@demo.orvanta.test");
  await page.keyboard.press("Tab");
  await page.keyboard.type(DEMO_PASSWORD);
  await page.keyboard.press("Enter");
  await page.waitForURL("**/dashboard");
  await nav(page).getByRole("button", { name: "Multimedia" }).waitFor();

  await tabTo(page, page.getByRole("button", { name: "Colapsar sidebar" }));
  await page.keyboard.press("Enter");
  const expand = page.getByRole("button", { name: "Expandir sidebar" });
  await expand.waitFor();

  // A section: focus opens its flyout, Tab goes through its links, Escape goes back.
  const section = nav(page).getByRole("button", { name: "Multimedia" });
  await tabTo(page, section, { backwards: true });
  const flyout = page.getByRole("navigation", { name: "Multimedia" });
  await flyout.waitFor();
  expect(await section.getAttribute("aria-expanded")).toBe("true");
  await page.keyboard.press("Tab");
  expect(await isFocused(flyout.getByRole("link", { name: "Cantos" }))).toBe(true);
  await expectAccessible(page, "Flyout de sección con el teclado");
  await page.keyboard.press("Escape");
  await flyout.waitFor({ state: "detached" });
  expect(await isFocused(section)).toBe(true);
  // Leaving it with Tab closes it too.
  await page.keyboard.press("Enter");
  await flyout.waitFor();
  for (const _ of ["Cantos", "Playlists", "Servicios", "Temas"]) await page.keyboard.press("Tab");
  expect(await isFocused(flyout.getByRole("link", { name: "Temas" }))).toBe(true);
  await page.keyboard.press("Tab");
  await flyout.waitFor({ state: "detached" });

  // The user block: its flyout's "Mi perfil" works with Enter.
  const userButton = page.getByRole("button", { name: "Opciones de usuario" });
  await tabTo(page, userButton);
  await page.keyboard.press("Tab");
  expect(await isFocused(page.getByRole("link", { name: "Mi perfil" }))).toBe(true);
  await page.keyboard.press("Enter");
  await page.waitForURL("**/profile");

  // The collapsed organization selector opens with Enter and closes with Escape.
  const selector = page.getByRole("complementary").getByRole("button", { name: CHURCH, exact: true });
  await tabTo(page, selector, { backwards: true });
  await page.keyboard.press("Enter");
  const list = page.getByRole("list", { name: "Organizaciones" });
  await page.keyboard.press("Tab");
  expect(await isFocused(list.getByRole("button", { name: CHURCH }))).toBe(true);
  await page.keyboard.press("Escape");
  await list.waitFor({ state: "detached" });
  expect(await isFocused(selector)).toBe(true);
});
