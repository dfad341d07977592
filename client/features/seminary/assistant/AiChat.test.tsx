import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { useState } from "react";
import { ApiClientContext } from "../../../lib/api/ApiClientContext";
import { apiServer, browserClient, renderApp } from "../../../test-utils/app";
import { deferred } from "../../../test-utils/requests";
import { answerGet, ORG_API, signedInToSeminary } from "../testing";
import { ChatWidget } from "./ChatWidget";
import type { AiConversation, AiMessage } from "./types";

const server = apiServer();
const AT = "2026-03-05T18:30:00Z";

const message = (role: string, content: string): AiMessage => ({ role, content, timestamp: AT });

/**
 * A fake assistant: conversations kept in memory, answering every question with "Fuentes: …".
 * `holdList` holds the list's answers back until the promise it is given settles.
 */
function assistant(initial: AiConversation[] = []) {
  const conversations = new Map(initial.map((c) => [c.id, c]));
  let listHeld: Promise<void> = Promise.resolve();
  const counts = {
    usageReads: 0,
    created: [] as unknown[],
    sent: [] as unknown[],
    conversations,
    holdList: (until: Promise<void>) => {
      listHeld = until;
    },
  };
  let used = 3;
  server.use(
    http.get(`${ORG_API}/ai/conversations`, async () => {
      await listHeld;
      return HttpResponse.json({
        data: [...conversations.values()].map(({ id, title }) => ({ id, title })),
      });
    }),
    http.get(`${ORG_API}/ai/conversations/:id`, ({ params }) => {
      const found = conversations.get(String(params.id));
      return found ? HttpResponse.json({ data: found }) : HttpResponse.json({ error: "No" }, { status: 404 });
    }),
    http.post(`${ORG_API}/ai/conversations`, async ({ request }) => {
      counts.created.push(await request.json());
      const created = { id: `n${counts.created.length}`, title: "Nueva conversacion", messages: [] };
      conversations.set(created.id, created);
      return HttpResponse.json({ data: created }, { status: 201 });
    }),
    http.post(`${ORG_API}/ai/conversations/:id/messages`, async ({ params, request }) => {
      const body = (await request.json()) as { message: string };
      counts.sent.push(body);
      const found = conversations.get(String(params.id));
      if (!found) return HttpResponse.json({ error: "No" }, { status: 404 });
      const answer = message("assistant", `Respuesta a ${body.message.trim()}\nFuentes: Juan 3:16 (RVR1909)`);
      const updated = {
        ...found,
        title: body.message.trim(),
        messages: [...found.messages, message("user", body.message), answer],
      };
      conversations.set(found.id, updated);
      used += 1;
      return HttpResponse.json({ data: { conversation: updated, assistantMessage: answer } });
    }),
    http.delete(`${ORG_API}/ai/conversations/:id`, ({ params }) => {
      conversations.delete(String(params.id));
      return new HttpResponse(null, { status: 204 });
    }),
    http.get(`${ORG_API}/ai/usage`, () => {
      counts.usageReads += 1;
      return HttpResponse.json({ data: { used, limit: 100, remaining: 100 - used } });
    }),
  );
  return counts;
}

/** The conversation list fails on every read; counts the reads. */
function failingList() {
  const reads = { count: 0 };
  server.use(
    http.get(`${ORG_API}/ai/conversations`, () => {
      reads.count += 1;
      return HttpResponse.json({ error: "No" }, { status: 500 });
    }),
  );
  return reads;
}

const EXISTING: AiConversation = {
  id: "c1",
  title: "Sobre la gracia",
  messages: [message("user", "¿Que es la gracia?"), message("assistant", "**Gracia** es favor inmerecido")],
};

const panel = () => within(screen.getByRole("complementary", { name: "Conversaciones" }));
/** The side panel once it shows. */
const shownPanel = async () => within(await screen.findByRole("complementary", { name: "Conversaciones" }));

describe("seminary assistant page", { timeout: 30_000 }, () => {
  it("opens a conversation, asks keeping the spaces, shows the answer and deletes it", async () => {
    signedInToSeminary(server);
    const counts = assistant([EXISTING]);
    renderApp("/organizations/o1/seminary/ai");
    expect(await screen.findByText(/Inicia una nueva conversacion para preguntar/)).toBeInTheDocument();
    expect(await panel().findByRole("img", { name: "97 consultas IA restantes de 100" })).toHaveTextContent(
      "3/100 consultas IA",
    );
    await userEvent.click(panel().getByRole("button", { name: "Sobre la gracia" }));
    const pane = within(await screen.findByRole("region", { name: "Sobre la gracia" }));
    expect(pane.getByText("Gracia").tagName).toBe("STRONG");
    expect(panel().getByRole("button", { name: "Sobre la gracia" })).toHaveAttribute("aria-current", "true");

    const field = pane.getByPlaceholderText("Escribe tu pregunta...");
    expect(pane.getByRole("button", { name: "Enviar" })).toBeDisabled();
    await userEvent.type(field, "   pregunta   {Enter}");
    expect(field).toHaveValue("");
    expect(await screen.findByRole("region", { name: "pregunta" })).toBeInTheDocument();
    expect(screen.getByText(/Respuesta a pregunta/)).toHaveTextContent("Fuentes: Juan 3:16");
    expect(counts.sent).toEqual([{ message: "   pregunta   " }]);
    // The list is read again (the title changed); the usage is not.
    expect(await panel().findByRole("button", { name: "pregunta" })).toBeInTheDocument();
    expect(counts.usageReads).toBe(1);

    await userEvent.click(panel().getByRole("button", { name: "Eliminar conversacion" }));
    expect(await screen.findByRole("button", { name: "Nueva conversacion" })).toBeInTheDocument();
    await waitFor(() => expect(panel().queryByRole("button", { name: "pregunta" })).toBeNull());
  });

  it("starts a new conversation from the empty state and reports a failed question with the server's words", async () => {
    signedInToSeminary(server);
    const counts = assistant();
    server.use(
      http.post(`${ORG_API}/ai/conversations/:id/messages`, () =>
        HttpResponse.json(
          { error: "La organizacion alcanzo su limite mensual de consultas IA" },
          { status: 429 },
        ),
      ),
    );
    renderApp("/organizations/o1/seminary/ai");
    await userEvent.click(await screen.findByRole("button", { name: "Nueva conversacion" }));
    const pane = within(await screen.findByRole("region", { name: "Nueva conversacion" }));
    expect(pane.getByText("Escribe un mensaje para comenzar")).toBeInTheDocument();
    expect(counts.created).toEqual([{}]);
    await userEvent.type(pane.getByPlaceholderText("Escribe tu pregunta..."), "Hola{Enter}");
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "La organizacion alcanzo su limite mensual de consultas IA",
    );
    // The question stays in the pane.
    expect(pane.getByText("Hola")).toBeInTheDocument();
  });

  it("says when the conversations cannot be read, after one read", async () => {
    signedInToSeminary(server);
    assistant();
    const reads = failingList();
    renderApp("/organizations/o1/seminary/ai");
    expect(await screen.findByRole("alert")).toHaveTextContent("Error al cargar las conversaciones");
    expect(reads.count).toBe(1);
  });

  it.each([
    {
      name: "after the courses",
      before: "/organizations/o1/seminary",
      // Once the courses have arrived, as a user would see them.
      shown: () => screen.findByText("No hay cursos disponibles"),
    },
    {
      name: "after the general assistant, which keeps its own list",
      before: "/organizations/o1/ai-chat",
      shown: async () => {
        await screen.findByText(/Inicia una conversación para preguntar sobre la Biblia/);
        await (await shownPanel()).findByRole("button", { name: "Sobre la gracia" });
      },
    },
  ])("reads the list afresh on every opening, saying so meanwhile: $name", async ({ before, shown }) => {
    signedInToSeminary(server);
    answerGet(server, "/courses", []);
    const fake = assistant([EXISTING]);
    const { history } = renderApp("/organizations/o1/seminary/ai");
    await (await shownPanel()).findByRole("button", { name: "Sobre la gracia" });
    act(() => history.push(before));
    await shown();

    const gate = deferred();
    fake.holdList(gate.promise);
    fake.conversations.set("c2", { id: "c2", title: "Sobre la fe", messages: [] });
    act(() => history.push("/organizations/o1/seminary/ai"));
    expect(await screen.findByText("Cargando...", { selector: "[role=status]" })).toBeInTheDocument();
    expect(screen.queryByRole("complementary", { name: "Conversaciones" })).toBeNull();
    gate.release();
    expect(await (await shownPanel()).findByRole("button", { name: "Sobre la fe" })).toBeInTheDocument();
  });
});

describe("general assistant page", { timeout: 30_000 }, () => {
  it("shows the question at once, then the conversation and the usage read again", async () => {
    signedInToSeminary(server);
    const counts = assistant([EXISTING]);
    const gate = deferred();
    server.use(
      http.post(`${ORG_API}/ai/conversations/:id/messages`, async () => {
        // Held back, then answered by the fake assistant below.
        await gate.promise;
        return undefined;
      }),
    );
    renderApp("/organizations/o1/ai-chat");
    expect(
      await screen.findByText(/Inicia una conversación para preguntar sobre la Biblia/),
    ).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Volver al seminario" })).toBeNull();
    await userEvent.click(await panel().findByRole("button", { name: "Sobre la gracia" }));
    const pane = within(await screen.findByRole("region", { name: /Conversación|Sobre la gracia/ }));
    await pane.findByText("¿Que es la gracia?");

    await userEvent.type(pane.getByPlaceholderText("Escribe tu pregunta..."), "¿Y la fe?{Enter}");
    expect(pane.getByText("¿Y la fe?")).toBeInTheDocument();
    expect(pane.getByText("Pensando...")).toBeInTheDocument();
    expect(pane.getByPlaceholderText("Escribe tu pregunta...")).toBeDisabled();
    gate.release();
    expect(await screen.findByText(/Respuesta a ¿Y la fe\?/)).toBeInTheDocument();
    // The pending question is gone once the conversation holds it.
    const messages = within(screen.getByRole("log", { name: "Mensajes" }));
    await waitFor(() => expect(messages.getAllByText("¿Y la fe?")).toHaveLength(1));
    await waitFor(() => expect(counts.usageReads).toBe(2));
    expect(await panel().findByRole("img", { name: "96 consultas IA restantes de 100" })).toBeInTheDocument();
  });

  it("says in the panel when the conversations cannot be read, after one read", async () => {
    signedInToSeminary(server);
    assistant();
    const reads = failingList();
    renderApp("/organizations/o1/ai-chat");
    expect(
      await (await shownPanel()).findByText(
        "No se pudo cargar la información. Inténtalo de nuevo en un momento.",
      ),
    ).toBeInTheDocument();
    expect(reads.count).toBe(1);
  });

  it("deleting the open conversation returns to the empty state", async () => {
    signedInToSeminary(server);
    assistant([EXISTING]);
    renderApp("/organizations/o1/ai-chat");
    await screen.findByRole("complementary", { name: "Conversaciones" });
    await userEvent.click(await panel().findByRole("button", { name: "Sobre la gracia" }));
    await screen.findByText("¿Que es la gracia?");
    await userEvent.click(panel().getByRole("button", { name: "Eliminar conversación" }));
    expect(await screen.findByRole("button", { name: "Nueva conversación" })).toBeInTheDocument();
  });

  it("sends a member of an organization without the assistant to the dashboard", async () => {
    signedInToSeminary(server, "member", { seminary: true, aiAssistant: false });
    const { history } = renderApp("/organizations/o1/ai-chat");
    await waitFor(() => expect(history.location.pathname).toBe("/dashboard"));
  });
});

function WidgetHost({ lessonId }: { lessonId?: string }) {
  const [open, setOpen] = useState(true);
  return open ? (
    <ChatWidget orgId="o1" lessonId={lessonId} onClose={() => setOpen(false)} />
  ) : (
    <button type="button" onClick={() => setOpen(true)}>
      Preguntar a la IA
    </button>
  );
}

function renderWidget(lessonId?: string) {
  const queryClient = new QueryClient({
    defaultOptions: { queries: { retry: false }, mutations: { retry: false } },
  });
  return render(
    <ApiClientContext.Provider value={browserClient()}>
      <QueryClientProvider client={queryClient}>
        <WidgetHost lessonId={lessonId} />
      </QueryClientProvider>
    </ApiClientContext.Provider>,
  );
}

describe("lesson assistant widget", { timeout: 30_000 }, () => {
  it("starts a conversation for the lesson at each opening and sends trimmed questions", async () => {
    const counts = assistant();
    renderWidget("l7");
    const dialog = within(await screen.findByRole("dialog", { name: "Asistente IA" }));
    const field = dialog.getByLabelText("Mensaje para el asistente");
    await waitFor(() => expect(field).toHaveFocus());
    expect(dialog.getByText("Escribe un mensaje para comenzar.")).toBeInTheDocument();
    expect(dialog.getByRole("button", { name: "Enviar mensaje" })).toBeDisabled();
    await userEvent.type(field, "   pregunta   {Enter}");
    expect(await dialog.findByText(/Respuesta a pregunta/)).toBeInTheDocument();
    expect(counts.sent).toEqual([{ message: "pregunta" }]);
    await waitFor(() => expect(field).toHaveFocus());

    await userEvent.click(dialog.getByRole("button", { name: "Cerrar asistente" }));
    await userEvent.click(screen.getByRole("button", { name: "Preguntar a la IA" }));
    await screen.findByRole("dialog");
    await userEvent.keyboard("{Escape}");
    await userEvent.click(screen.getByRole("button", { name: "Preguntar a la IA" }));
    await waitFor(() => expect(counts.created).toHaveLength(3));
    expect(counts.created).toEqual([{ lessonId: "l7" }, { lessonId: "l7" }, { lessonId: "l7" }]);
  });

  it.each([
    {
      name: "a failed start leaves the widget unable to send",
      failing: "create" as const,
      text: "No se pudo iniciar la conversación. Inténtalo de nuevo.",
    },
    {
      name: "a failed question says so",
      failing: "send" as const,
      text: "No se pudo enviar el mensaje. Inténtalo de nuevo.",
    },
  ])("$name", async ({ failing, text }) => {
    assistant();
    if (failing === "create")
      server.use(
        http.post(`${ORG_API}/ai/conversations`, () => HttpResponse.json({ error: "No" }, { status: 502 })),
      );
    else
      server.use(
        http.post(`${ORG_API}/ai/conversations/:id/messages`, () =>
          HttpResponse.json({ error: "No" }, { status: 502 }),
        ),
      );
    renderWidget();
    const dialog = within(await screen.findByRole("dialog", { name: "Asistente IA" }));
    if (failing === "send") {
      const field = dialog.getByLabelText("Mensaje para el asistente");
      await waitFor(() => expect(field).toBeEnabled());
      await userEvent.type(field, "Hola{Enter}");
    }
    expect(await dialog.findByRole("alert")).toHaveTextContent(text);
    if (failing === "create") expect(dialog.getByLabelText("Mensaje para el asistente")).toBeDisabled();
  });
});
