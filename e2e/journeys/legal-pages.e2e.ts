// The four legal documents are static pages among the client's files: the browser edition
// serves them as they are, and the desktop shell's file table holds the same files.
import { expectAccessible } from "../harness/accessibility";
import { expect, test } from "../harness/fixtures";
import { LEGAL_PAGES } from "../harness/legal-pages";

test("each legal page opens as its own Spanish document with the style sheet", async ({ server, page }) => {
  for (const [path, heading] of LEGAL_PAGES) {
    const response = await page.goto(`${server.url}${path}`);
    expect(response?.status(), path).toBe(200);
    expect(response?.headers()["content-type"], path).toMatch(/^text\/html/);
    await page.getByRole("heading", { level: 1, name: heading }).waitFor();
    expect(await page.title()).toBe(`${heading} - Orvanta`);
    expect(await page.locator("html").getAttribute("lang")).toBe("es");
    // Not the client's entry document: the page stands on its own, styled.
    expect(await page.locator("#root").count(), path).toBe(0);
    expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toContain("Sora");
    await expectAccessible(page, path);
  }
});
