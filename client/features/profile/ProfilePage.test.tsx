import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http, ws } from "msw";
import { APPEARANCE_KEY } from "../../lib/appearance/appearance";
import { API, apiServer, renderApp, user } from "../../test-utils/app";
import { record } from "../../test-utils/requests";

const server = apiServer();

const profile = {
  id: "u1",
  firstName: "Ana",
  lastName: "López",
  email: "ana@example.com",
  phone: "555 0100",
  bio: "Maestra de escuela dominical.",
  role: "student",
  emailVerified: false,
  createdAt: "2025-03-05T18:00:00Z",
};

/** A signed-in window with no organizations; the profile calls are each test's. */
function signedIn() {
  server.use(
    http.post(`${API}/api/auth/refresh`, () => HttpResponse.json({ data: { accessToken: "a1", user } })),
    http.get(`${API}/api/organizations`, () => HttpResponse.json({ data: [] })),
    http.get(`${API}/api/admin/me`, () => HttpResponse.json({ error: "No" }, { status: 403 })),
    // The realtime channel opens once signed in; these screens need nothing from it.
    ws.link(/\/api\/ws/).addEventListener("connection", () => {}),
  );
}

/** Serves the profile from `answers` in turn (the last one repeats) and counts the reads. */
function profileReads(...answers: (() => Response)[]) {
  let reads = 0;
  server.use(
    http.get(`${API}/api/users/me`, () => {
      const answer = answers[Math.min(reads, answers.length - 1)];
      reads += 1;
      return answer?.() ?? HttpResponse.json({ data: profile });
    }),
  );
  return { count: () => reads };
}

/** The screen itself, without the sidebar (which shows the user too). */
const page = () => within(screen.getByRole("main"));

const card = (heading: string) => {
  const title = screen.getByRole("heading", { name: heading });
  const box = title.closest<HTMLElement>(".rounded-2xl");
  if (!box) throw new Error(`no card around ${heading}`);
  return within(box);
};

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
  document.documentElement.style.fontSize = "";
  signedIn();
});

describe("ProfilePage", () => {
  it("shows the loading text, then the account with its badges, date and id", async () => {
    profileReads(() => HttpResponse.json({ data: profile }));
    renderApp("/profile");
    expect(await screen.findByText("Cargando perfil...")).toBeInTheDocument();
    expect(await screen.findByText("Miembro desde 5 de marzo de 2025")).toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 1, name: "Mi perfil" })).toBeInTheDocument();
    expect(page().getByRole("img", { name: "Ana López" })).toHaveTextContent("AL");
    expect(screen.getByText("Estudiante")).toBeInTheDocument();
    expect(screen.getByText("Correo no verificado")).toBeInTheDocument();
    expect(screen.getByText("ID de usuario").nextElementSibling).toHaveTextContent("u1");
    const info = card("Informacion personal");
    expect(info.getByLabelText("Nombre")).toHaveValue("Ana");
    expect(info.getByLabelText("Telefono")).toHaveValue("555 0100");
    expect(info.getByLabelText("Biografia")).toHaveValue("Maestra de escuela dominical.");
    expect(info.getByText("29/500")).toBeInTheDocument();
  });

  it("after a failed load shows the error box and still saves what was typed", async () => {
    const reads = profileReads(
      () => HttpResponse.json({ error: "Falla" }, { status: 500 }),
      () => HttpResponse.json({ error: "Falla" }, { status: 500 }),
      () => HttpResponse.json({ data: { ...profile, firstName: "Eva", lastName: "Ruiz", bio: null } }),
    );
    const sent = record(server, "patch", "/api/users/me", () => HttpResponse.json({ data: profile }));
    renderApp("/profile");
    const info = await waitFor(() => card("Informacion personal"), { timeout: 5000 });
    expect(info.getByRole("alert")).toHaveTextContent("No se pudo cargar el perfil");
    expect(info.getByLabelText("Nombre")).toHaveValue("");
    // The session still tells who is signed in.
    expect(page().getByText("ana@example.com")).toBeInTheDocument();
    expect(screen.queryByText(/Miembro desde/)).not.toBeInTheDocument();

    await userEvent.type(info.getByLabelText("Nombre"), "  Eva ");
    await userEvent.type(info.getByLabelText("Apellido"), "Ruiz");
    await userEvent.click(info.getByRole("button", { name: "Guardar cambios" }));

    expect(await info.findByText("Perfil actualizado correctamente")).toBeInTheDocument();
    expect(info.queryByText("No se pudo cargar el perfil")).not.toBeInTheDocument();
    expect(sent.map((request) => request.body)).toEqual([
      { firstName: "Eva", lastName: "Ruiz", phone: null, bio: null },
    ]);
    expect(reads.count()).toBe(3);
    expect(screen.getByText("Miembro desde 5 de marzo de 2025")).toBeInTheDocument();
  });

  it("blocks a blank name, then sends trimmed fields, shows success and reloads", async () => {
    const reads = profileReads(
      () => HttpResponse.json({ data: profile }),
      () => HttpResponse.json({ data: { ...profile, firstName: "Ana María", bio: null } }),
    );
    const sent = record(server, "patch", "/api/users/me", () => HttpResponse.json({ data: profile }));
    renderApp("/profile");
    await screen.findByText("Miembro desde 5 de marzo de 2025");
    const info = card("Informacion personal");
    const save = info.getByRole("button", { name: "Guardar cambios" });

    await userEvent.clear(info.getByLabelText("Nombre"));
    await userEvent.type(info.getByLabelText("Nombre"), "   ");
    await userEvent.clear(info.getByLabelText("Apellido"));
    await userEvent.click(save);
    expect(info.getByRole("alert")).toHaveTextContent("El nombre es requerido");

    await userEvent.type(info.getByLabelText("Nombre"), "Ana María ");
    await userEvent.click(save);
    expect(info.getByRole("alert")).toHaveTextContent("El apellido es requerido");
    expect(sent.map((request) => request.body)).toEqual([]);

    await userEvent.type(info.getByLabelText("Apellido"), " López");
    await userEvent.clear(info.getByLabelText("Biografia"));
    await userEvent.type(info.getByLabelText("Biografia"), "   ");
    await userEvent.click(save);

    expect(await info.findByRole("alert")).toHaveTextContent("Perfil actualizado correctamente");
    expect(sent.map((request) => request.body)).toEqual([
      { firstName: "Ana María", lastName: "López", phone: "555 0100", bio: null },
    ]);
    expect(reads.count()).toBe(2);
    expect(await screen.findByText("Ana María López")).toBeInTheDocument();
    expect(info.getByLabelText("Biografia")).toHaveValue("");
  });

  it("shows its failure text when the save is refused and keeps what was typed", async () => {
    profileReads(() => HttpResponse.json({ data: profile }));
    record(server, "patch", "/api/users/me", () =>
      HttpResponse.json({ error: "La biografía no puede superar 500 caracteres" }, { status: 400 }),
    );
    renderApp("/profile");
    await screen.findByText("Miembro desde 5 de marzo de 2025");
    const info = card("Informacion personal");
    await userEvent.type(info.getByLabelText("Telefono"), "9");
    await userEvent.click(info.getByRole("button", { name: "Guardar cambios" }));
    expect(await info.findByRole("alert")).toHaveTextContent("No se pudo actualizar el perfil");
    expect(info.getByLabelText("Telefono")).toHaveValue("555 01009");
  });

  it("stops the biography at 500 characters", async () => {
    profileReads(() => HttpResponse.json({ data: { ...profile, bio: null } }));
    renderApp("/profile");
    await screen.findByText("Miembro desde 5 de marzo de 2025");
    const bio = card("Informacion personal").getByLabelText("Biografia");
    expect(bio).toHaveAttribute("rows", "3");
    expect(bio).toHaveAttribute("placeholder", "Cuentanos sobre ti...");
    await userEvent.click(bio);
    await userEvent.paste("a".repeat(500));
    expect(screen.getByText("500/500")).toBeInTheDocument();
    await userEvent.type(bio, "más");
    expect(bio).toHaveValue("a".repeat(500));
    expect(screen.getByText("500/500")).toBeInTheDocument();
  });

  it("keeps the save button busy while saving", async () => {
    profileReads(() => HttpResponse.json({ data: profile }));
    let answer: (response: Response) => void = () => {};
    server.use(
      http.patch(`${API}/api/users/me`, () => new Promise<Response>((resolve) => (answer = resolve))),
    );
    renderApp("/profile");
    await screen.findByText("Miembro desde 5 de marzo de 2025");
    const save = card("Informacion personal").getByRole("button", { name: "Guardar cambios" });
    await userEvent.click(save);
    await waitFor(() => expect(save).toBeDisabled());
    expect(save).toHaveAttribute("aria-busy", "true");
    answer(HttpResponse.json({ data: profile }));
    await waitFor(() => expect(save).toBeEnabled());
  });
});

describe("password card", () => {
  async function openPasswordCard() {
    profileReads(() => HttpResponse.json({ data: profile }));
    renderApp("/profile");
    await screen.findByText("Miembro desde 5 de marzo de 2025");
    const pw = card("Cambiar contrasena");
    const fill = async (current: string, next: string, confirm: string) => {
      for (const [label, text] of [
        ["Contrasena actual", current],
        ["Nueva contrasena", next],
        ["Confirmar nueva contrasena", confirm],
      ] as const) {
        await userEvent.clear(pw.getByLabelText(label));
        if (text) await userEvent.type(pw.getByLabelText(label), text);
      }
      await userEvent.click(pw.getByRole("button", { name: "Cambiar contrasena" }));
    };
    return { pw, fill };
  }

  it("checks in order, sends nothing until valid, then clears the three fields", async () => {
    const sent = record(server, "patch", "/api/users/me/password", () => HttpResponse.json({ data: null }));
    const { pw, fill } = await openPasswordCard();
    expect(pw.getByLabelText("Nueva contrasena")).toHaveAttribute("placeholder", "Minimo 8 caracteres");

    await fill("actual-123", "1234567", "1234567");
    expect(pw.getByRole("alert")).toHaveTextContent("La nueva contrasena debe tener al menos 8 caracteres");
    expect(sent.map((request) => request.body)).toEqual([]);

    await fill("actual-123", "nueva-clave", "nueva-clave");
    expect(await pw.findByText("Contrasena actualizada correctamente")).toBeInTheDocument();
    expect(sent.map((request) => request.body)).toEqual([
      { currentPassword: "actual-123", newPassword: "nueva-clave" },
    ]);
    for (const label of ["Contrasena actual", "Nueva contrasena", "Confirmar nueva contrasena"]) {
      expect(pw.getByLabelText(label)).toHaveValue("");
    }
  });

  it("on a wrong current password shows its sentence, keeps the fields and the session", async () => {
    record(server, "patch", "/api/users/me/password", () =>
      HttpResponse.json({ error: "La contraseña actual no es correcta" }, { status: 400 }),
    );
    const { pw, fill } = await openPasswordCard();
    await fill("equivocada", "nueva-clave", "nueva-clave");
    expect(await pw.findByRole("alert")).toHaveTextContent(
      "No se pudo cambiar la contrasena. Verifica tu contrasena actual.",
    );
    expect(pw.getByLabelText("Contrasena actual")).toHaveValue("equivocada");
    expect(screen.getByRole("heading", { level: 1, name: "Mi perfil" })).toBeInTheDocument();
  });
});

describe("appearance card", () => {
  async function openWith(stored: string | null) {
    if (stored !== null) localStorage.setItem(APPEARANCE_KEY, stored);
    profileReads(() => HttpResponse.json({ data: profile }));
    renderApp("/profile");
    await screen.findByText("Miembro desde 5 de marzo de 2025");
    return card("Aspecto");
  }
  const root = document.documentElement;

  it.each([
    ["text that is not JSON", "{nope", "Claro", false],
    ["an object holding only the dark theme", '{"theme":"dark"}', "Oscuro", true],
  ])("with %s starts at 16 px with the matching choices", async (_case, stored, themeLabel, dark) => {
    const look = await openWith(stored);
    expect(root.classList.contains("dark")).toBe(dark);
    expect(root.style.fontSize).toBe("16px");
    expect(look.getByRole("radio", { name: themeLabel })).toBeChecked();
    expect(look.getByRole("radio", { name: "Normal" })).toBeChecked();
  });

  it("applies a choice at once and remembers it, without calling the server", async () => {
    const look = await openWith(null);
    expect(within(look.getByRole("group", { name: "Tema" })).getAllByRole("radio")).toHaveLength(2);
    expect(within(look.getByRole("group", { name: "Tamano de fuente" })).getAllByRole("radio")).toHaveLength(
      3,
    );
    expect(look.getByRole("radio", { name: "Oscuro" })).toHaveAccessibleDescription(
      "Fondo oscuro con texto claro",
    );

    await userEvent.click(look.getByRole("radio", { name: "Oscuro" }));
    expect(root).toHaveClass("dark");
    await userEvent.click(look.getByRole("radio", { name: "Grande" }));
    expect(root.style.fontSize).toBe("18px");
    // Arrow keys move within the group like any radio group.
    await userEvent.keyboard("{ArrowLeft}");
    expect(root.style.fontSize).toBe("16px");
    expect(look.getByRole("radio", { name: "Normal" })).toBeChecked();
    expect(JSON.parse(localStorage.getItem(APPEARANCE_KEY) ?? "")).toEqual({
      theme: "dark",
      fontSize: "normal",
    });
  });
});
