import type { Page } from "playwright-core";
import { vi } from "vitest";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { expect, test } from "../harness/fixtures";
import type { RunningServer } from "../harness/server";

// Passwords are hashed with a deliberately costly function and a fresh server imports its Bible
// texts in the background: generous bounds on a busy machine.
const JOURNEY_TIMEOUT = 180_000;
const STEP_TIMEOUT = 60_000;

let accounts = 0;

/**
 * A new account made through the real sign-up call. Until the server's start-up import ends a
 * sign-up may be refused with 503, so it is retried until then.
 */
async function newAccount(server: RunningServer) {
  accounts += 1;
  const account = {
    firstName: "Ana",
    lastName: "López",
    email: `ana.perfil.${Date.now()}.${accounts}@example.com`,
    password: "secreta123",
  };
  await vi.waitFor(
    async () => {
      const answer = await fetch(`${server.url}/api/auth/register`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(account),
      });
      if (answer.status === 503) throw new Error("the server is still importing its Bible texts");
      expect(answer.status).toBe(201);
    },
    { timeout: 120_000, interval: 500 },
  );
  return account;
}

async function signIn(page: Page, server: RunningServer, email: string, password: string) {
  await page.goto(`${server.url}/login`);
  await page.getByLabel("Correo electrónico", { exact: true }).fill(email);
  await page.getByLabel("Contraseña", { exact: true }).fill(password);
  await page.getByRole("button", { name: "Iniciar sesión" }).click();
}

async function openProfile(page: Page) {
  await page.getByRole("link", { name: "Mi perfil" }).first().click();
  await page.waitForURL("**/profile");
  await page.getByText(/^Miembro desde /).waitFor();
}

const main = (page: Page) => page.getByRole("main");
const field = (page: Page, label: string) => main(page).getByLabel(label, { exact: true });

test(
  "the personal information is saved on the server and shown again after a reload",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = await newAccount(server);
    await signIn(page, server, account.email, account.password);
    await page.waitForURL("**/dashboard");
    await openProfile(page);

    const today = new Intl.DateTimeFormat("es-MX", { day: "numeric", month: "long", year: "numeric" }).format(
      new Date(),
    );
    await main(page).getByText(`Miembro desde ${today}`).waitFor();
    await main(page).getByText("Estudiante", { exact: true }).waitFor();
    await main(page).getByText("Correo no verificado", { exact: true }).waitFor();
    const id = await main(page)
      .getByText("ID de usuario")
      .locator("xpath=following-sibling::dd")
      .textContent();
    expect(id?.trim()).toMatch(/\S/);
    expect(await field(page, "Nombre").inputValue()).toBe("Ana");
    await expectAccessibleInEveryAppearance(page, "Mi perfil", () =>
      vi.waitFor(async () => expect(await field(page, "Nombre").inputValue()).toBe("Ana"), {
        timeout: STEP_TIMEOUT,
      }),
    );

    await field(page, "Nombre").fill("  Ana María ");
    await field(page, "Telefono").fill("+52 55 1234 5678");
    await field(page, "Biografia").fill("Sirvo en la escuela dominical.");
    await main(page).getByText("30/500").waitFor();
    await main(page).getByRole("button", { name: "Guardar cambios" }).click();
    await main(page).getByText("Perfil actualizado correctamente").waitFor();
    await main(page).getByText("Ana María López", { exact: true }).waitFor();
    await expectAccessible(page, "Perfil actualizado");

    await page.reload();
    await main(page)
      .getByText(/^Miembro desde /)
      .waitFor();
    expect(await field(page, "Nombre").inputValue()).toBe("Ana María");
    expect(await field(page, "Telefono").inputValue()).toBe("+52 55 1234 5678");
    expect(await field(page, "Biografia").inputValue()).toBe("Sirvo en la escuela dominical.");

    // Emptied, the biography is gone on the server too.
    await field(page, "Biografia").fill("");
    await main(page).getByRole("button", { name: "Guardar cambios" }).click();
    await main(page).getByText("Perfil actualizado correctamente").waitFor();
    await page.reload();
    await main(page)
      .getByText(/^Miembro desde /)
      .waitFor();
    expect(await field(page, "Biografia").inputValue()).toBe("");
    expect(await field(page, "Telefono").inputValue()).toBe("+52 55 1234 5678");
  },
  JOURNEY_TIMEOUT,
);

test(
  "a dark theme and a large font apply at once and persist across a reload",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = await newAccount(server);
    await signIn(page, server, account.email, account.password);
    await page.waitForURL("**/dashboard");
    await openProfile(page);

    const look = () =>
      page.evaluate(() => ({
        dark: document.documentElement.classList.contains("dark"),
        rootSize: getComputedStyle(document.documentElement).fontSize,
        // The page background of the dark palette.
        darkBackground: getComputedStyle(document.body).backgroundColor === "rgb(10, 10, 10)",
      }));
    expect(await look()).toEqual({ dark: false, rootSize: "16px", darkBackground: false });

    // Choosing is pressing the tile, as a user would.
    await main(page).getByText("Oscuro", { exact: true }).click();
    await main(page).getByText("Grande", { exact: true }).click();
    const chosen = { dark: true, rootSize: "18px", darkBackground: true };
    expect(await look()).toEqual(chosen);

    await page.reload();
    await main(page)
      .getByText(/^Miembro desde /)
      .waitFor();
    expect(await look()).toEqual(chosen);
    expect(await main(page).getByRole("radio", { name: "Oscuro" }).isChecked()).toBe(true);
    expect(await main(page).getByRole("radio", { name: "Grande" }).isChecked()).toBe(true);
    await expectAccessible(page, "Mi perfil (oscuro, grande)");

    // The keyboard moves within the group like any radio group.
    await main(page).getByRole("radio", { name: "Grande" }).focus();
    await page.keyboard.press("ArrowLeft");
    expect((await look()).rootSize).toBe("16px");
  },
  JOURNEY_TIMEOUT,
);

test(
  "the password changes, other sessions end, and only the new password signs in",
  async ({ server, browser, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = await newAccount(server);
    const newPassword = "otra-clave-789";

    // A second device signed in before the change.
    const elsewhere = await browser.newContext({ locale: "es-MX" });
    try {
      const other = await elsewhere.newPage();
      other.setDefaultTimeout(STEP_TIMEOUT);
      await signIn(other, server, account.email, account.password);
      await other.waitForURL("**/dashboard");

      await signIn(page, server, account.email, account.password);
      await page.waitForURL("**/dashboard");
      await openProfile(page);
      const card = main(page);

      // A wrong current password is refused without ending this session.
      await field(page, "Contrasena actual").fill("equivocada");
      await field(page, "Nueva contrasena").fill(newPassword);
      await field(page, "Confirmar nueva contrasena").fill(newPassword);
      await card.getByRole("button", { name: "Cambiar contrasena" }).click();
      await card.getByText("No se pudo cambiar la contrasena. Verifica tu contrasena actual.").waitFor();
      await expectAccessible(page, "Cambio de contraseña rechazado");
      expect(new URL(page.url()).pathname).toBe("/profile");

      await field(page, "Contrasena actual").fill(account.password);
      await card.getByRole("button", { name: "Cambiar contrasena" }).click();
      await card.getByText("Contrasena actualizada correctamente").waitFor();
      await expectAccessible(page, "Contraseña cambiada");
      for (const label of ["Contrasena actual", "Nueva contrasena", "Confirmar nueva contrasena"]) {
        expect(await field(page, label).inputValue()).toBe("");
      }

      // This session goes on; the other device is signed out at its next start.
      await page.reload();
      await page.getByText(/^Miembro desde /).waitFor();
      await other.reload();
      await other.waitForURL("**/login");
    } finally {
      await elsewhere.close();
    }

    await page.getByRole("button", { name: "Cerrar sesión" }).first().click();
    await page.waitForURL("**/login");
    await signIn(page, server, account.email, account.password);
    await page.getByRole("alert").waitFor();
    expect(new URL(page.url()).pathname).toBe("/login");

    await page.getByLabel("Contraseña", { exact: true }).fill(newPassword);
    await page.getByRole("button", { name: "Iniciar sesión" }).click();
    await page.waitForURL("**/dashboard");
  },
  JOURNEY_TIMEOUT,
);
