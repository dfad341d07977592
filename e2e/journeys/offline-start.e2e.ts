// The sign-in screen loads from the server's own files alone: no font, style sheet or script
// from an outside address, so it paints without a network and tells no third party.
import { expect, test } from "../harness/fixtures";

test("no request leaves for an outside address while the sign-in screen loads", async ({ server, page }) => {
  const requested: string[] = [];
  page.on("request", (request) => {
    requested.push(request.url());
  });
  await page.goto(`${server.url}/login`);
  await page.getByRole("heading", { name: "Iniciar sesión" }).waitFor();
  await page.waitForLoadState("networkidle");

  const own = new URL(server.url).origin;
  const outside = requested.filter((url) => !url.startsWith("data:") && new URL(url).origin !== own);
  expect(outside).toEqual([]);
  expect(requested.length).toBeGreaterThan(0);
  // The monospace face comes with the client's own files.
  expect(
    await page.evaluate(async () => (await document.fonts.load("16px 'JetBrains Mono'")).length > 0),
  ).toBe(true);
  expect(requested.some((url) => /\/assets\/jetbrains-mono-latin-400-normal[^/]*\.woff2$/.test(url))).toBe(
    true,
  );
});
