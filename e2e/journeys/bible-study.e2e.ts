import type { Browser, Page } from "playwright-core";
import { expectAccessible } from "../harness/accessibility";
import { ANA, bibleImported, CARLOS, seedDemo, signInThroughForm } from "../harness/demo";
import { expect, test } from "../harness/fixtures";
import type { RunningServer } from "../harness/server";

// A reader's highlights, annotations and collections, against the demo data: Ana's seeded
// collection and two demo readers who never see each other's marks.
const JOURNEY_TIMEOUT = 180_000;
const YELLOW_TINT = "oklch(0.973 0.071 103.193)";

const readingText = (page: Page) => page.getByRole("region", { name: "Texto del capítulo" });
const verse = (page: Page, n: number) => readingText(page).locator(`[data-verse="${n}"]`);

async function readerPage(browser: Browser) {
  const context = await browser.newContext({ locale: "es-MX" });
  return { page: await context.newPage(), close: () => context.close() };
}

async function openChapter(page: Page, server: RunningServer) {
  await page.goto(`${server.url}/bible/juan/3`);
  await page.getByRole("heading", { name: "Juan 3" }).waitFor();
}

const tintOf = (page: Page, n: number) =>
  verse(page, n).evaluate((element) => getComputedStyle(element).backgroundColor);

test.beforeEach(({ page }) => {
  page.setDefaultTimeout(20_000);
  page.on("pageerror", (error) => console.error("page error:", error.message));
});

test(
  "a highlight and an annotation survive a reload and stay the reader's own",
  async ({ server, page, browser }) => {
    await bibleImported(server);
    await seedDemo(server);
    await signInThroughForm(page, server.url, ANA);
    await openChapter(page, server);

    await verse(page, 16).click();
    const actions = page.getByRole("dialog", { name: "Acciones para versículo 16" });
    await actions.waitFor();
    await expectAccessible(page, "Biblia: acciones del versículo");
    await actions.getByRole("button", { name: "Resaltar Amarillo" }).click();
    await expect.poll(() => tintOf(page, 16)).toBe(YELLOW_TINT);

    await verse(page, 16).click();
    await actions.getByRole("button", { name: "Anotar" }).click();
    const editor = page.getByRole("form", { name: "Anotación para versículo 16" });
    await editor.getByPlaceholder("Escribe tu anotación...").fill("  El amor de Dios es para todos  ");
    await expectAccessible(page, "Biblia: anotación");
    await editor.getByRole("button", { name: "Guardar" }).click();
    const notes = page.getByRole("region", { name: "Mis anotaciones" });
    await notes.getByText("El amor de Dios es para todos", { exact: true }).waitFor();
    await expectAccessible(page, "Biblia con resaltado y anotación");

    await page.reload();
    await page.getByRole("heading", { name: "Juan 3" }).waitFor();
    await notes.getByText("v. 16").waitFor();
    expect(await tintOf(page, 16)).toBe(YELLOW_TINT);
    expect(await verse(page, 16).getByRole("img", { name: "Tiene anotación" }).count()).toBe(1);
    expect(await verse(page, 15).getByRole("img", { name: "Tiene anotación" }).count()).toBe(0);

    // Another reader's chapter carries none of it.
    const other = await readerPage(browser);
    try {
      await signInThroughForm(other.page, server.url, CARLOS);
      await openChapter(other.page, server);
      await verse(other.page, 16).click();
      await other.page.getByRole("dialog", { name: "Acciones para versículo 16" }).waitFor();
      expect(
        await other.page.getByRole("button", { name: "Resaltar Amarillo" }).getAttribute("aria-pressed"),
      ).toBe("false");
      expect(await tintOf(other.page, 16)).not.toBe(YELLOW_TINT);
      expect(await other.page.getByRole("img", { name: "Tiene anotación" }).count()).toBe(0);
      expect(await other.page.getByRole("region", { name: "Mis anotaciones" }).count()).toBe(0);
    } finally {
      await other.close();
    }

    // Removing the highlight and the annotation takes them off after the server has answered.
    await verse(page, 16).click();
    await actions.getByRole("button", { name: "Quitar resaltado" }).click();
    await expect.poll(() => tintOf(page, 16)).not.toBe(YELLOW_TINT);
    await notes.hover();
    await notes.getByRole("button", { name: "Eliminar anotación" }).click();
    await notes.waitFor({ state: "detached" });
  },
  JOURNEY_TIMEOUT,
);

test(
  "a collection is created, renamed, its description cleared, and deleted after the question",
  async ({ server, page }) => {
    await bibleImported(server);
    await seedDemo(server);
    await signInThroughForm(page, server.url, ANA);
    await page.goto(`${server.url}/bible`);
    await page.getByRole("navigation", { name: "Biblia" }).getByRole("link", { name: "Colecciones" }).click();
    await page.getByRole("heading", { name: "Mis colecciones" }).waitFor();
    await page.getByText("Promesas de Dios").waitFor();
    await expectAccessible(page, "Mis colecciones");

    await page.getByRole("button", { name: "Nueva colección" }).click();
    await page.getByLabel("Nombre").fill("  Salmos de consuelo ");
    await page.getByLabel("Descripción (opcional)").fill("Para las noches largas");
    await expectAccessible(page, "Mis colecciones: nueva colección");
    await page.getByRole("button", { name: "Crear colección" }).click();
    const card = page.getByRole("link", { name: /Salmos de consuelo/ });
    await card.waitFor();
    expect(await page.getByLabel("Nombre").count()).toBe(0);

    await card.click();
    await page.getByRole("heading", { name: "Salmos de consuelo" }).waitFor();
    await page.getByText("Esta colección aún no tiene versículos").waitFor();
    await page.getByText("Para las noches largas").waitFor();
    await expectAccessible(page, "Colección");
    await page.getByRole("button", { name: "Editar" }).click();
    await page.getByLabel("Nombre").fill("Salmos para la noche");
    await page.getByPlaceholder("Descripción (opcional)").fill("");
    await page.getByRole("button", { name: "Guardar" }).click();
    await page.getByRole("heading", { name: "Salmos para la noche" }).waitFor();
    expect(await page.getByText("Para las noches largas").count()).toBe(0);

    // After a reload the server's copy says the same.
    await page.reload();
    await page.getByRole("heading", { name: "Salmos para la noche" }).waitFor();
    expect(await page.getByText("Para las noches largas").count()).toBe(0);

    // The seeded collection shows its verses and opens the reader at one.
    await page.getByRole("navigation", { name: "Ruta" }).getByRole("link", { name: "Colecciones" }).click();
    await page.getByRole("link", { name: /Promesas de Dios/ }).click();
    await page.getByText("El versículo que resume el evangelio").waitFor();
    await expectAccessible(page, "Colección con versículos");
    await page.getByRole("link", { name: "juan 3:16" }).click();
    await readingText(page).locator('[data-verse="16"][aria-pressed="true"]').waitFor();
    expect(page.url()).toMatch(/\/bible\/juan\/3\?verse=16$/);

    await page.goto(`${server.url}/bible/collections`);
    const remove = page.getByRole("button", { name: "Eliminar Salmos para la noche" });
    await remove.waitFor({ state: "attached" });
    const questions: string[] = [];
    page.once("dialog", (dialog) => {
      questions.push(dialog.message());
      void dialog.dismiss();
    });
    await page.getByRole("link", { name: /Salmos para la noche/ }).hover();
    await remove.click();
    expect(questions).toEqual([
      'Eliminar la colección "Salmos para la noche"? Esta acción no se puede deshacer.',
    ]);
    await page.reload();
    await page.getByRole("link", { name: /Salmos para la noche/ }).waitFor();

    page.once("dialog", (dialog) => void dialog.accept());
    await page.getByRole("link", { name: /Salmos para la noche/ }).hover();
    await remove.click();
    await page.getByRole("link", { name: /Salmos para la noche/ }).waitFor({ state: "detached" });
    await page.getByText("Promesas de Dios").waitFor();
  },
  JOURNEY_TIMEOUT,
);
