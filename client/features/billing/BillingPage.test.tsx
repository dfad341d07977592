import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp } from "../../test-utils/app";
import { organization, signedInWith } from "../../test-utils/organizations";
import { deferred, record } from "../../test-utils/requests";
import { openPaymentPage } from "./payment-page";
import type { Subscription } from "./types";

vi.mock("./payment-page", () => ({ openPaymentPage: vi.fn() }));

const server = apiServer();

const LONG_FAILURE = "No se pudo iniciar el pago. Es posible que la facturación aún no esté configurada.";

function billingOf(subscription: Subscription | null) {
  signedInWith(server, () => [organization({ id: "o1" })]);
  server.use(
    http.get(`${API}/api/organizations/o1/billing`, () => HttpResponse.json({ data: subscription })),
  );
}

const planCard = async (name: string) => within(await screen.findByRole("listitem", { name }));
const subscribeButtons = () => screen.getAllByRole("button", { name: /^Suscribirse/ });

beforeEach(() => vi.mocked(openPaymentPage).mockClear());

describe("billing screen", { timeout: 30_000 }, () => {
  it("without a subscription marks the free plan and offers the three paid ones", async () => {
    billingOf(null);
    renderApp("/organizations/o1/billing");
    expect(await screen.findByRole("heading", { name: "Facturación" })).toBeInTheDocument();
    expect(
      screen.getByText("Gestiona el plan de tu organización. El pago se procesa de forma segura con Stripe."),
    ).toBeInTheDocument();
    const free = await planCard("Inicio");
    expect(free.getByText("Plan actual")).toBeInTheDocument();
    expect(free.getByText("Gratis")).toBeInTheDocument();
    expect(free.getByText("3 cursos")).toBeInTheDocument();
    expect((await planCard("Institución")).getByText("$1,499/mes")).toBeInTheDocument();
    expect(subscribeButtons()).toHaveLength(3);
    expect(screen.queryByText("Suscripción actual")).toBeNull();
    expect(
      screen.getByText("Para cambiar a un plan inferior o cancelar, escribe a soporte."),
    ).toBeInTheDocument();
  });

  it("an active subscription shows its box with the renewal date, and the free plan reads Plan base", async () => {
    billingOf({ plan: "seminario", status: "active", currentPeriodEnd: "2026-03-05T12:00:00Z" });
    renderApp("/organizations/o1/billing");
    const box = await screen.findByRole("region", { name: "Suscripción actual" });
    expect(box).toHaveTextContent("Seminario · Activa");
    expect(box).toHaveTextContent("Renueva el 05/03/26");
    expect((await planCard("Seminario")).getByText("Plan actual")).toBeInTheDocument();
    expect((await planCard("Inicio")).getByText("Plan base")).toBeInTheDocument();
    expect(subscribeButtons()).toHaveLength(2);
  });

  it("an incomplete subscription shows no current box, but its plan is still the current one", async () => {
    billingOf({ plan: "ministerio", status: "incomplete", currentPeriodEnd: null });
    renderApp("/organizations/o1/billing");
    const ministry = await planCard("Ministerio");
    expect(ministry.getByText("Plan actual")).toBeInTheDocument();
    expect(ministry.queryByRole("button")).toBeNull();
    expect(screen.queryByText("Suscripción actual")).toBeNull();
    expect(screen.queryByText(/Incompleta/)).toBeNull();
  });

  it("opens the payment page the checkout answers with", async () => {
    billingOf(null);
    const posts = record(server, "post", "/api/organizations/o1/billing/checkout", () =>
      HttpResponse.json({ data: { url: "https://pagos.test/sesion/1" } }),
    );
    renderApp("/organizations/o1/billing");
    await userEvent.click((await planCard("Seminario")).getByRole("button", { name: /^Suscribirse/ }));
    await waitFor(() => expect(openPaymentPage).toHaveBeenCalledWith("https://pagos.test/sesion/1"));
    expect(posts.map((p) => p.body)).toEqual([{ plan: "seminario" }]);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it.each([
    {
      name: "an answer without an address",
      answer: () => HttpResponse.json({ data: {} }),
      text: "No se pudo iniciar el pago.",
    },
    {
      name: "a refused call",
      answer: () => HttpResponse.json({ error: "Pasarela no configurada" }, { status: 503 }),
      text: LONG_FAILURE,
    },
    { name: "no answer at all", answer: () => HttpResponse.error(), text: LONG_FAILURE },
  ])("$name shows its error, cleared by the next try", async ({ answer, text }) => {
    billingOf(null);
    const gate = deferred();
    let calls = 0;
    record(server, "post", "/api/organizations/o1/billing/checkout", async () => {
      calls += 1;
      // The second try is held back, to see the buttons while it is pending.
      if (calls > 1) await gate.promise;
      return answer();
    });
    renderApp("/organizations/o1/billing");
    await userEvent.click((await planCard("Ministerio")).getByRole("button", { name: /^Suscribirse/ }));
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect(openPaymentPage).not.toHaveBeenCalled();

    await userEvent.click((await planCard("Institución")).getByRole("button", { name: /^Suscribirse/ }));
    expect(screen.queryByRole("alert")).toBeNull();
    await waitFor(() => {
      for (const button of subscribeButtons()) expect(button).toBeDisabled();
    });
    gate.release();
    await screen.findByRole("alert");
    for (const button of subscribeButtons()) expect(button).toBeEnabled();
  });
});
