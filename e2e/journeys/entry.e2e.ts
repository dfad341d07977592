import { expect, test } from "../harness/fixtures";

test("the server serves the client and it mounts into #root", async ({ server, page }) => {
  const health = await fetch(`${server.url}/api/health`);
  expect(health.status).toBe(200);
  expect(await health.json()).toMatchObject({ status: "ok" });

  await page.goto(`${server.url}/`);
  await page.locator("#root > *").first().waitFor();
  expect(await page.locator("#root").evaluate((root) => root.childElementCount)).toBeGreaterThan(0);
  expect(await page.title()).toBe("Orvanta - Seminario digital cristiano");
});

test("a client route deep link loads the entry document", async ({ server, page }) => {
  const response = await page.goto(`${server.url}/worship/display`);
  expect(response?.status()).toBe(200);
  await page.locator("#root > *").first().waitFor();
});
