// One journey on PostgreSQL, as a deployment of several servers runs: sign in, the
// organization's frame, and the Bible imported into that database.
import { afterAll, beforeAll, expect, test } from "vitest";
import { launchBrowser } from "../harness/browser";
import { bibleImported, DEMO_PASSWORD, seedDemo } from "../harness/demo";
import { type RunningPostgres, startPostgres } from "../harness/postgres";
import { type RunningServer, startServer } from "../harness/server";

const ANA = "ana@demo.orvanta.test";

let postgres: RunningPostgres;
let server: RunningServer;

beforeAll(async () => {
  postgres = await startPostgres();
  server = await startServer({ ORVANTA_DATABASE_URL: postgres.url });
  await seedDemo(server, { ORVANTA_DATABASE_URL: postgres.url });
}, 120_000);

afterAll(async () => {
  await server?.stop();
  await postgres?.stop();
});

test("sign in, see the organization and read Juan 3 on PostgreSQL", async () => {
  const browser = await launchBrowser();
  try {
    const page = await (await browser.newContext({ locale: "es-MX" })).newPage();
    page.setDefaultTimeout(15_000);
    await page.goto(`${server.url}/login`);
    await page.getByLabel("Correo electrónico", { exact: true }).fill(ANA);
    await page.getByLabel("Contraseña", { exact: true }).fill(DEMO_PASSWORD);
    await page.getByRole("button", { name: "Iniciar sesión" }).click();
    await page.waitForURL("**/dashboard");
    // Her demo organization, read from the PostgreSQL database, in the frame's selector.
    await page
      .getByRole("button", { name: /^(Iglesia Comunidad de Gracia|Seminario Bíblico del Norte)$/ })
      .first()
      .waitFor();

    await bibleImported(server);
    await page.goto(`${server.url}/bible/juan/3`);
    await page.getByRole("heading", { name: "Juan 3" }).waitFor();
    const verse16 = page.getByRole("region", { name: "Texto del capítulo" }).locator('[data-verse="16"]');
    expect(await verse16.textContent()).toContain("Porque de tal manera amó Dios al mundo");
  } finally {
    await browser.close();
  }
}, 240_000);
