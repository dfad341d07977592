import type { Page } from "playwright-core";
import { expectAccessible } from "../harness/accessibility";
import { expect, test } from "../harness/fixtures";

// The display and stage windows follow whatever the operator's window posts on the browser's
// projection channel; here a second page of the same origin plays the operator.
const JOURNEY_TIMEOUT = 120_000;
const STEP_TIMEOUT = 30_000;

const SLIDE = {
  id: "s1",
  itemId: "song-1",
  type: "song",
  title: "Santo, Santo, Santo",
  content: "¡Santo! ¡Santo! ¡Santo!\nSeñor omnipotente",
  subtitle: "Verso 1",
  chords: "[D]     [G]\n¡Santo! ¡Santo! ¡Santo!\n[A]\nSeñor omnipotente",
  musicalKey: "D",
};

async function operatorOf(page: Page): Promise<(message: unknown) => Promise<void>> {
  const operator = await page.context().newPage();
  await operator.goto(new URL("/login", page.url()).toString());
  await operator.evaluate(() => {
    (window as unknown as { projection: BroadcastChannel }).projection = new BroadcastChannel(
      "orvanta-projection",
    );
  });
  // The window under test stays in front: a page in the background runs no transitions.
  await page.bringToFront();
  return (message) =>
    operator.evaluate(
      (m) => (window as unknown as { projection: BroadcastChannel }).projection.postMessage(m),
      message,
    );
}

test("the display window follows the operator: slide, theme, logo, black and close", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await page.goto(`${server.url}/worship/display`);
  const view = page.getByRole("button", { name: "Pantalla completa" });
  await page.getByText("Esperando contenido...").waitFor();
  await expectAccessible(page, "Pantalla de proyeccion esperando");

  const send = await operatorOf(page);
  await send({ type: "slide", data: SLIDE });
  const text = view.getByText(/Señor omnipotente/);
  await text.waitFor();
  expect(await text.evaluate((element) => getComputedStyle(element).fontSize)).toBe("56px");
  expect(await view.getByText("Santo, Santo, Santo").count()).toBe(0);
  await expectAccessible(page, "Pantalla de proyeccion");

  await send({
    type: "theme",
    data: { backgroundColor: "#1a1a2e", fontSize: 72, logoEnabled: true, logoPosition: "top-left" },
  });
  await send({ type: "logo", data: `${server.url}/favicon.ico` });
  await expect.poll(() => text.evaluate((element) => getComputedStyle(element).fontSize)).toBe("72px");
  const logo = page.locator("img");
  await logo.waitFor({ state: "attached" });
  expect(await logo.evaluate((element) => getComputedStyle(element).top)).toBe("24px");

  const layer = page.getByTestId("slide-layer");
  // The layer fades to black: what it is told to become is its own opacity.
  await send({ type: "blackscreen", data: true });
  await expect.poll(() => layer.evaluate((element) => (element as HTMLElement).style.opacity)).toBe("0");
  await send({ type: "slide", data: { ...SLIDE, id: "s2", content: "Dios en tres personas" } });
  await view.getByText("Dios en tres personas").waitFor();
  await expect.poll(() => layer.evaluate((element) => (element as HTMLElement).style.opacity)).toBe("1");

  // A page the script did not open cannot close itself; the request is what the journey sees.
  await page.evaluate(() => {
    (window as unknown as { closeAsked: boolean }).closeAsked = false;
    window.close = () => {
      (window as unknown as { closeAsked: boolean }).closeAsked = true;
    };
  });
  await send({ type: "close" });
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { closeAsked: boolean }).closeAsked))
    .toBe(true);
});

test("the stage window shows the chords and the key, and ignores the theme", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await page.goto(`${server.url}/worship/stage`);
  await page.getByText("Esperando contenido...").waitFor();
  await expectAccessible(page, "Pantalla de escenario esperando");

  const send = await operatorOf(page);
  await send({ type: "theme", data: { fontSize: 10 } });
  await send({ type: "slide", data: SLIDE });
  await page.getByText("Santo, Santo, Santo", { exact: true }).waitFor();
  await page.getByText("Verso 1").waitFor();
  await page.getByText("D", { exact: true }).first().waitFor();
  const chordLine = page.locator('[data-line="chords"]').first();
  expect(await chordLine.textContent()).toBe("D     G");
  expect(await chordLine.evaluate((element) => getComputedStyle(element).color)).toBe("rgb(221, 161, 94)");
  await expectAccessible(page, "Pantalla de escenario");

  await send({ type: "blackscreen", data: true });
  await page.getByTestId("stage-black").waitFor();
});
