import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp, shellClient, user } from "../../test-utils/app";
import { record } from "../../test-utils/requests";

const server = apiServer();

const signedOut = () => HttpResponse.json({ error: "No autenticado" }, { status: 401 });
const authAnswer = (accessToken = "access-1") => HttpResponse.json({ data: { accessToken, user } });

beforeEach(() => {
  localStorage.clear();
  server.use(http.post(`${API}/api/auth/refresh`, signedOut));
});

async function fill(label: string, text: string) {
  if (text !== "") await userEvent.type(screen.getByLabelText(label), text);
}

/** The message shown under a field, or null while the field is valid. */
function noteOf(label: string): string | null {
  const field = screen.getByLabelText(label);
  if (field.getAttribute("aria-invalid") !== "true") return null;
  return document.getElementById(field.getAttribute("aria-describedby") ?? "")?.textContent ?? null;
}

describe("RegisterPage", () => {
  const LABELS = ["Nombre", "Apellido", "Correo electrónico", "Contraseña", "Confirmar contraseña"] as const;

  it.each([
    [
      "a three-character password and an empty confirmation",
      ["Ana", "López", "ana@example.com", "abc", ""],
      [null, null, null, "La contraseña debe tener al menos 8 caracteres", "Confirma tu contraseña"],
    ],
    [
      "an empty form",
      ["", "", "", "", ""],
      [
        "El nombre es obligatorio",
        "El apellido es obligatorio",
        "El correo electrónico es obligatorio",
        "La contraseña debe tener al menos 8 caracteres",
        "Confirma tu contraseña",
      ],
    ],
    [
      "a bad address and a mismatch",
      ["Ana", "López", "ana@", "secreta123", "secreta124"],
      [null, null, "Ingresa un correo electrónico válido", null, "Las contraseñas no coinciden"],
    ],
  ])("with %s shows the first failing rule per field and sends nothing", async (_case, values, messages) => {
    const sent = record(server, "post", "/api/auth/register", () => authAnswer());
    renderApp("/register");
    await screen.findByRole("heading", { name: "Crear cuenta" });
    for (const [index, label] of LABELS.entries()) await fill(label, values[index] ?? "");
    await userEvent.click(screen.getByRole("button", { name: "Crear cuenta" }));

    LABELS.forEach((label, index) => {
      expect(noteOf(label), label).toBe(messages[index]);
    });
    expect(sent.map((request) => request.body)).toEqual([]);
  });

  it("sends the four fields, not the confirmation, and lands on the dashboard", async () => {
    const sent = record(server, "post", "/api/auth/register", () => authAnswer());
    const { history } = renderApp("/register");
    await screen.findByRole("heading", { name: "Crear cuenta" });
    for (const [index, label] of LABELS.entries()) {
      await fill(label, [" Ana ", "López", "ana@example.com", "secreta123", "secreta123"][index] ?? "");
    }
    await userEvent.click(screen.getByRole("button", { name: "Crear cuenta" }));

    expect(await screen.findByText("Hola, Ana.")).toBeInTheDocument();
    expect(history.location.pathname).toBe("/dashboard");
    expect(sent.map((request) => request.body)).toEqual([
      { firstName: "Ana", lastName: "López", email: "ana@example.com", password: "secreta123" },
    ]);
  });
});

describe("LoginPage", () => {
  async function submitLogin(email: string, password: string) {
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    await fill("Correo electrónico", email);
    await fill("Contraseña", password);
    await userEvent.click(screen.getByRole("button", { name: "Iniciar sesión" }));
  }

  it("shows the server's sentence for wrong credentials, keeps the fields, and typing clears the banner", async () => {
    record(server, "post", "/api/auth/login", () =>
      HttpResponse.json({ error: "Credenciales inválidas" }, { status: 401 }),
    );
    renderApp("/login");
    await submitLogin("ana@example.com", "equivocada");

    expect(await screen.findByRole("alert")).toHaveTextContent("Credenciales inválidas");
    expect(screen.getByLabelText("Correo electrónico")).toHaveValue("ana@example.com");
    expect(screen.getByLabelText("Contraseña")).toHaveValue("equivocada");
    expect(screen.getByRole("button", { name: "Iniciar sesión" })).toBeEnabled();

    await userEvent.type(screen.getByLabelText("Contraseña"), "1");
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it("falls back to the status sentence for a 401 without text", async () => {
    record(server, "post", "/api/auth/login", () => new HttpResponse(null, { status: 401 }));
    renderApp("/login");
    await submitLogin("ana@example.com", "equivocada");
    expect(await screen.findByRole("alert")).toHaveTextContent("Correo electrónico o contraseña incorrectos");
  });

  it("shows the generic sentence when the server cannot be reached", async () => {
    server.use(http.post(`${API}/api/auth/login`, () => HttpResponse.error()));
    renderApp("/login");
    await submitLogin("ana@example.com", "secreta123");
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Ocurrió un error inesperado. Intenta de nuevo más tarde.",
    );
  });

  it("clears only the edited field's message", async () => {
    renderApp("/login");
    await submitLogin("", "");
    expect(noteOf("Correo electrónico")).toBe("El correo electrónico es obligatorio");
    await userEvent.type(screen.getByLabelText("Correo electrónico"), "a");
    expect(noteOf("Correo electrónico")).toBeNull();
    expect(noteOf("Contraseña")).toBe("La contraseña es obligatoria");
  });

  it("signs in and goes to the dashboard; then /login sends back there", async () => {
    const sent = record(server, "post", "/api/auth/login", () => authAnswer());
    const { history } = renderApp("/login");
    await submitLogin("ana@example.com", "secreta123");
    expect(await screen.findByText("Hola, Ana.")).toBeInTheDocument();
    expect(sent.map((request) => request.body)).toEqual([
      { email: "ana@example.com", password: "secreta123" },
    ]);

    history.push("/login");
    await waitFor(() => expect(history.location.pathname).toBe("/dashboard"));
  });
});

describe("session at start", () => {
  it("restores a session from the refresh call and shows the guarded screen", async () => {
    server.use(http.post(`${API}/api/auth/refresh`, () => authAnswer()));
    renderApp("/dashboard");
    expect(await screen.findByText("Hola, Ana.")).toBeInTheDocument();
  });

  it.each(["/login", "/register"])(
    "%s shows its form while the cookie restore runs, then opens the dashboard once signed in",
    async (path) => {
      let answer: (response: Response) => void = () => {};
      const held = new Promise<Response>((resolve) => {
        answer = resolve;
      });
      server.use(http.post(`${API}/api/auth/refresh`, () => held));
      const { history } = renderApp(path);
      expect(await screen.findByLabelText("Correo electrónico")).toBeInTheDocument();
      answer(await authAnswer());
      expect(await screen.findByText("Hola, Ana.")).toBeInTheDocument();
      expect(history.location.pathname).toBe("/dashboard");
    },
  );

  it("sends a signed-out visitor of a guarded screen to /login", async () => {
    const { history } = renderApp("/dashboard");
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    expect(history.location.pathname).toBe("/login");
  });

  it("inside the shell without a refresh token shows the sign-in screen without any request", async () => {
    const requests: string[] = [];
    server.events.on("request:start", ({ request }) => {
      requests.push(request.url);
    });
    renderApp("/login", shellClient());
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    await new Promise((resolve) => setTimeout(resolve, 20));
    server.events.removeAllListeners();
    expect(requests).toEqual([]);
  });

  it("with a stale stored token: /login goes to /dashboard, the failed restore sends back and the form stays", async () => {
    localStorage.setItem("orvanta_access_token", "stale");
    localStorage.setItem("orvanta_refresh_token", "revoked");
    const { history } = renderApp("/login", shellClient());
    expect(await screen.findByRole("heading", { name: "Iniciar sesión" })).toBeInTheDocument();
    expect(history.location.pathname).toBe("/login");
    expect(localStorage.getItem("orvanta_access_token")).toBeNull();
    expect(localStorage.getItem("orvanta_refresh_token")).toBeNull();
  });

  it("signs out locally even when the server call fails", async () => {
    server.use(
      http.post(`${API}/api/auth/refresh`, () => authAnswer()),
      http.post(`${API}/api/auth/logout`, () => HttpResponse.json({ error: "caído" }, { status: 503 })),
    );
    const { history, api } = renderApp("/dashboard");
    await userEvent.click(await screen.findByRole("button", { name: "Cerrar sesión" }));
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    expect(history.location.pathname).toBe("/login");
    expect(api.getAccessToken()).toBeNull();
  });
});

describe("ForgotPasswordPage", () => {
  it("replaces the form with the notice once the link is requested", async () => {
    const sent = record(server, "post", "/api/auth/forgot-password", () =>
      HttpResponse.json({ data: { ok: true } }),
    );
    renderApp("/forgot-password");
    await screen.findByRole("heading", { name: "Recuperar contraseña" });
    await userEvent.click(screen.getByRole("button", { name: "Enviar enlace de recuperación" }));
    expect(noteOf("Correo electrónico")).toBe("El correo electrónico es obligatorio");
    await fill("Correo electrónico", "ana@example.com");
    await userEvent.click(screen.getByRole("button", { name: "Enviar enlace de recuperación" }));

    const notice = await screen.findByRole("alert");
    expect(within(notice).getByText("Enlace enviado")).toBeInTheDocument();
    expect(notice).toHaveTextContent(
      "Si existe una cuenta con ese correo electrónico, recibirás un enlace para restablecer tu contraseña. Revisa tu bandeja de entrada y la carpeta de spam.",
    );
    expect(screen.queryByLabelText("Correo electrónico")).not.toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Volver a iniciar sesión" })).toHaveAttribute("href", "/login");
    expect(sent.map((request) => request.body)).toEqual([{ email: "ana@example.com" }]);
  });
});

describe("ResetPasswordPage", () => {
  it("sends the route's token with the new password and shows the notice without signing in", async () => {
    const sent = record(
      server,
      "post",
      "/api/auth/reset-password",
      () => new HttpResponse(null, { status: 204 }),
    );
    const { api } = renderApp("/reset-password/tok-123");
    await screen.findByRole("heading", { name: "Restablecer contraseña" });
    await fill("Nueva contraseña", "abc");
    await userEvent.click(screen.getByRole("button", { name: "Restablecer contraseña" }));
    expect(noteOf("Nueva contraseña")).toBe("La contraseña debe tener al menos 8 caracteres");
    expect(noteOf("Confirmar contraseña")).toBe("Confirma tu contraseña");
    expect(sent.map((request) => request.body)).toEqual([]);

    await fill("Nueva contraseña", "defghijk");
    await fill("Confirmar contraseña", "abcdefghijk");
    await userEvent.click(screen.getByRole("button", { name: "Restablecer contraseña" }));

    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent("Contraseña restablecida");
    expect(notice).toHaveTextContent(
      "Tu contraseña ha sido actualizada correctamente. Ya puedes iniciar sesión con tu nueva contraseña.",
    );
    expect(screen.getByRole("link", { name: "Ir a iniciar sesión" })).toBeInTheDocument();
    expect(sent.map((request) => request.body)).toEqual([{ token: "tok-123", password: "abcdefghijk" }]);
    expect(api.getAccessToken()).toBeNull();
  });

  it("shows the server's sentence for a spent link", async () => {
    record(server, "post", "/api/auth/reset-password", () =>
      HttpResponse.json({ error: "El enlace no es válido o ha expirado" }, { status: 400 }),
    );
    renderApp("/reset-password/old");
    await screen.findByRole("heading", { name: "Restablecer contraseña" });
    await fill("Nueva contraseña", "abcdefgh");
    await fill("Confirmar contraseña", "abcdefgh");
    await userEvent.click(screen.getByRole("button", { name: "Restablecer contraseña" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("El enlace no es válido o ha expirado");
    expect(screen.getByLabelText("Nueva contraseña")).toHaveValue("abcdefgh");
  });
});

describe("VerifyEmailPage", () => {
  it.each<[string, () => Response, string, string]>([
    [
      "a verified link",
      () => HttpResponse.json({ data: { verified: true } }),
      "Correo verificado",
      "Tu correo electrónico ha sido verificado correctamente. Ya puedes acceder a todas las funcionalidades de la plataforma.",
    ],
    [
      "a refused link",
      () => HttpResponse.json({ error: "El enlace de verificación no es válido" }, { status: 400 }),
      "Error de verificación",
      "El enlace de verificación no es válido",
    ],
    [
      "an unreachable server",
      () => HttpResponse.error(),
      "Error de verificación",
      "Ocurrió un error al verificar tu correo electrónico. Intenta de nuevo más tarde.",
    ],
  ])("shows the outcome of %s after one call", async (_case, answer, title, text) => {
    const calls: string[] = [];
    server.use(
      http.get(`${API}/api/auth/verify-email/:token`, ({ params }) => {
        calls.push(String(params.token));
        return answer();
      }),
    );
    renderApp("/verify-email/v-1");
    expect(await screen.findByText("Verificando tu correo electrónico...")).toBeInTheDocument();
    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent(title);
    expect(notice).toHaveTextContent(text);
    expect(calls).toEqual(["v-1"]);
  });
});
