import type { Page } from "playwright-core";
import { expectAccessible } from "../harness/accessibility";
import { bibleImported } from "../harness/demo";
import { expect, test } from "../harness/fixtures";

// The text search and the concordance over the imported Bible, signed out as any reader.
const JOURNEY_TIMEOUT = 180_000;

const readingText = (page: Page) => page.getByRole("region", { name: "Texto del capítulo" });

test.beforeEach(({ page }) => {
  page.setDefaultTimeout(20_000);
  page.on("pageerror", (error) => console.error("page error:", error.message));
});

test(
  "a search from the Bible frame's box opens a hit at its verse",
  async ({ server, page }) => {
    await bibleImported(server);
    await page.goto(`${server.url}/bible`);
    const box = page.getByPlaceholder("Buscar en la Biblia...");
    await box.fill("  Unigénito ");
    await box.press("Enter");
    await page.getByRole("heading", { name: "Resultados para “Unigénito”" }).waitFor();
    await page.getByText(/^\d+ resultados encontrados$/).waitFor();
    expect(new URL(page.url()).searchParams.get("q")).toBe("Unigénito");
    const john = page.getByRole("heading", { name: /^Juan \(\d+\)$/ });
    await john.waitFor();
    // The query is marked as typed, in any letter case.
    expect(
      (await page.locator("mark").allTextContents()).every((text) => text.toLowerCase() === "unigénito"),
    ).toBe(true);
    await expectAccessible(page, "Búsqueda bíblica");

    await page.getByRole("link", { name: /^Juan 3:16/ }).click();
    await readingText(page).locator('[data-verse="16"][aria-pressed="true"]').waitFor();
    expect(page.url()).toMatch(/\/bible\/juan\/3\?verse=16$/);

    // Match syntax in a query is plain text: it neither fails nor finds more.
    await page.goto(`${server.url}/bible/search?q=${encodeURIComponent('"(fe)" OR *')}`);
    await page.getByRole("heading", { name: 'Resultados para “"(fe)" OR *”' }).waitFor();
    await page.getByText('No se encontraron resultados para “"(fe)" OR *”').waitFor();
  },
  JOURNEY_TIMEOUT,
);

test(
  "a concordance pill, then a chip, opens the reader",
  async ({ server, page }) => {
    await bibleImported(server);
    await page.goto(`${server.url}/bible`);
    await page
      .getByRole("navigation", { name: "Biblia" })
      .getByRole("link", { name: "Concordancia" })
      .click();
    await page.getByRole("heading", { name: "Concordancia bíblica" }).waitFor();
    expect(await page.getByRole("button", { name: "Buscar", exact: true }).isDisabled()).toBe(true);
    await expectAccessible(page, "Concordancia");

    await page.getByRole("button", { name: "gracia", exact: true }).click();
    await page.getByText("“gracia”", { exact: true }).waitFor();
    await page.getByText(/^\d+ ocurrencias encontradas$/).waitFor();
    await expectAccessible(page, "Concordancia con resultados");

    const chip = page
      .getByRole("region", { name: /^Juan \(\d+\)$/ })
      .getByRole("link")
      .first();
    const place = (await chip.textContent()) ?? "";
    const [chapter, verse] = place.split(":");
    await chip.click();
    await readingText(page).locator(`[data-verse="${verse}"][aria-pressed="true"]`).waitFor();
    expect(page.url()).toMatch(new RegExp(`/bible/juan/${chapter}\\?verse=${verse}$`));
    expect(
      (await readingText(page).locator(`[data-verse="${verse}"]`).textContent())?.toLowerCase(),
    ).toContain("gracia");
  },
  JOURNEY_TIMEOUT,
);
