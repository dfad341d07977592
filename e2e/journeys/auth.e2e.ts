import type { Page } from "playwright-core";
import { vi } from "vitest";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { bibleImported } from "../harness/demo";
import { expect, test } from "../harness/fixtures";
import type { RunningServer } from "../harness/server";

// Passwords are hashed with a deliberately costly function and a fresh server imports its Bible
// texts in the background, so on a busy machine a step may take a while: generous bounds.
const JOURNEY_TIMEOUT = 150_000;
const STEP_TIMEOUT = 60_000;

let accounts = 0;
function newAccount() {
  accounts += 1;
  return {
    firstName: "Ana",
    lastName: "López",
    email: `ana.${Date.now()}.${accounts}@example.com`,
    password: "secreta123",
  };
}

type Account = ReturnType<typeof newAccount>;

/** The token of the newest link of this kind the server mailed to `email` (mails go to its log). */
async function mailedToken(server: RunningServer, email: string, kind: "reset-password" | "verify-email") {
  const pattern = new RegExp(`mail to ${email.replace(/[.+]/g, "\\$&")}:.*/${kind}/([^\\s"'<>]+)`, "g");
  return vi.waitFor(
    () => {
      const tokens = [...server.output().matchAll(pattern)].map((match) => match[1]);
      const token = tokens.at(-1);
      if (!token) throw new Error(`no ${kind} mail to ${email} yet`);
      return token;
    },
    { timeout: 10_000, interval: 100 },
  );
}

async function signUp(page: Page, server: RunningServer, account: Account) {
  await bibleImported(server);
  await page.goto(`${server.url}/register`);
  await page.getByLabel("Nombre", { exact: true }).waitFor();
  await expectAccessible(page, "Registro");
  await page.getByLabel("Nombre", { exact: true }).fill(account.firstName);
  await page.getByLabel("Apellido", { exact: true }).fill(account.lastName);
  await page.getByLabel("Correo electrónico", { exact: true }).fill(account.email);
  await page.getByLabel("Contraseña", { exact: true }).fill(account.password);
  await page.getByLabel("Confirmar contraseña", { exact: true }).fill(account.password);
  await page.getByRole("button", { name: "Crear cuenta" }).click();
  // Either the dashboard opens or the form says why not; the second ends the journey with its text.
  const refusal = page.getByRole("alert").first();
  await Promise.race([page.waitForURL("**/dashboard"), refusal.waitFor()]);
  if (!new URL(page.url()).pathname.endsWith("/dashboard")) {
    throw new Error(`sign-up refused: ${await refusal.textContent()}`);
  }
}

async function signIn(page: Page, server: RunningServer, email: string, password: string) {
  await page.goto(`${server.url}/login`);
  await page.getByLabel("Correo electrónico", { exact: true }).fill(email);
  await page.getByLabel("Contraseña", { exact: true }).fill(password);
  await page.getByRole("button", { name: "Iniciar sesión" }).click();
}

const signOutButton = (page: Page) => page.getByRole("button", { name: "Cerrar sesión" }).first();

test(
  "sign up, stay signed in across a reload, sign out, and the guarded screen sends to /login",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = newAccount();
    await signUp(page, server, account);
    await signOutButton(page).waitFor();
    const dashboard = () => page.getByRole("heading", { name: "Panel principal" }).waitFor();
    await dashboard();
    await expectAccessibleInEveryAppearance(page, "Panel principal", dashboard);

    // The access token lived only in memory: the reload signs in again through the refresh cookie.
    await page.reload();
    await signOutButton(page).waitFor();
    expect(new URL(page.url()).pathname).toBe("/dashboard");
    const stored = await page.evaluate(() => Object.keys(window.localStorage));
    expect(stored.filter((key) => key.includes("token"))).toEqual([]);

    // The sign-in and sign-up screens start with no token held; once the start-up restore signs
    // in through the cookie they give way to the dashboard.
    for (const path of ["/login", "/register"]) {
      await page.goto(`${server.url}${path}`);
      await page.waitForURL("**/dashboard");
      await signOutButton(page).waitFor();
    }

    await signOutButton(page).click();
    await page.waitForURL("**/login");
    await page.goto(`${server.url}/dashboard`);
    await page.waitForURL("**/login");
    const signInForm = () => page.getByRole("heading", { name: "Iniciar sesión" }).waitFor();
    await signInForm();
    await expectAccessibleInEveryAppearance(page, "Iniciar sesión", signInForm);
    await page.goto(`${server.url}/register`);
    const signUpForm = () => page.getByLabel("Confirmar contraseña", { exact: true }).waitFor();
    await signUpForm();
    await expectAccessibleInEveryAppearance(page, "Registro", signUpForm);

    // Signed out for real: a reload does not bring the session back.
    await page.goto(`${server.url}/dashboard`);
    await page.waitForURL("**/login");
  },
  JOURNEY_TIMEOUT,
);

test(
  "a wrong password shows the server's sentence and keeps what was typed",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = newAccount();
    await signUp(page, server, account);
    await page.context().clearCookies();

    const answer = page.waitForResponse((response) => response.url().endsWith("/api/auth/login"));
    await signIn(page, server, account.email, "equivocada");
    const refused = await answer;
    expect(refused.status()).toBe(401);
    const sentence =
      ((await refused.json()) as { error?: string }).error ?? "Correo electrónico o contraseña incorrectos";

    const banner = page.getByRole("alert");
    await banner.waitFor();
    expect((await banner.textContent())?.trim()).toBe(sentence);
    expect(await page.getByLabel("Correo electrónico", { exact: true }).inputValue()).toBe(account.email);
    expect(new URL(page.url()).pathname).toBe("/login");
    await expectAccessible(page, "Iniciar sesión con error");
  },
  JOURNEY_TIMEOUT,
);

test(
  "forgot password sends a link; the reset works and the new password signs in",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = newAccount();
    await signUp(page, server, account);
    await signOutButton(page).click();
    await page.waitForURL("**/login");

    await page.getByRole("link", { name: "¿Olvidaste tu contraseña?" }).click();
    await page.waitForURL("**/forgot-password");
    await page.getByLabel("Correo electrónico", { exact: true }).waitFor();
    await expectAccessible(page, "Recuperar contraseña");
    await page.getByLabel("Correo electrónico", { exact: true }).fill(account.email);
    await page.getByRole("button", { name: "Enviar enlace de recuperación" }).click();
    await page.getByText("Enlace enviado").waitFor();
    await expectAccessible(page, "Enlace enviado");

    const token = await mailedToken(server, account.email, "reset-password");
    await page.goto(`${server.url}/reset-password/${token}`);
    await page.getByLabel("Nueva contraseña", { exact: true }).waitFor();
    await expectAccessible(page, "Restablecer contraseña");
    await page.getByLabel("Nueva contraseña", { exact: true }).fill("nueva-clave-456");
    await page.getByLabel("Confirmar contraseña", { exact: true }).fill("nueva-clave-456");
    await page.getByRole("button", { name: "Restablecer contraseña" }).click();
    await page.getByText("Contraseña restablecida").waitFor();
    await expectAccessible(page, "Contraseña restablecida");

    await page.getByRole("link", { name: "Ir a iniciar sesión" }).click();
    await page.waitForURL("**/login");
    await signIn(page, server, account.email, "nueva-clave-456");
    await page.waitForURL("**/dashboard");
    await signOutButton(page).waitFor();
  },
  JOURNEY_TIMEOUT,
);

test(
  "the mailed verification link verifies the address; a made-up one is refused",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    const account = newAccount();
    await signUp(page, server, account);
    const token = await mailedToken(server, account.email, "verify-email");

    await page.goto(`${server.url}/verify-email/${token}`);
    await page.getByText("Correo verificado").waitFor();
    await expectAccessible(page, "Correo verificado");

    await page.goto(`${server.url}/verify-email/not-a-real-token`);
    await page.getByText("Error de verificación").waitFor();
    await expectAccessible(page, "Error de verificación");
  },
  JOURNEY_TIMEOUT,
);

test(
  "with the server out of reach the sign-in shows the generic sentence and keeps the fields",
  async ({ server, page }) => {
    page.setDefaultTimeout(STEP_TIMEOUT);
    await page.goto(`${server.url}/login`);
    await page.route("**/api/auth/login", (route) => route.abort("internetdisconnected"));
    await page.getByLabel("Correo electrónico", { exact: true }).fill("ana@example.com");
    await page.getByLabel("Contraseña", { exact: true }).fill("secreta123");
    await page.getByRole("button", { name: "Iniciar sesión" }).click();
    const banner = page.getByRole("alert");
    await banner.waitFor();
    expect((await banner.textContent())?.trim()).toBe(
      "Ocurrió un error inesperado. Intenta de nuevo más tarde.",
    );
    expect(await page.getByLabel("Contraseña", { exact: true }).inputValue()).toBe("secreta123");
    await expectAccessible(page, "Iniciar sesión sin servidor");
  },
  JOURNEY_TIMEOUT,
);
