import { currentPlanValue, planName, renewalDate, showsCurrentSubscription, statusLabel } from "./plans";

describe("billing texts", () => {
  it.each([
    ["institucion", "Institución"],
    ["inicio", "Inicio"],
    ["platino", "platino"],
  ])("plan %s is named %s", (value, name) => {
    expect(planName(value)).toBe(name);
  });

  it.each([
    ["active", "Activa"],
    ["trialing", "En prueba"],
    ["past_due", "Pago vencido"],
    ["canceled", "Cancelada"],
    ["incomplete", "Incompleta"],
    ["paused", "paused"],
    ["constructor", "constructor"],
  ])("state %s reads %s", (status, label) => {
    expect(statusLabel(status)).toBe(label);
  });

  it.each([
    { subscription: null, plan: "inicio", box: false },
    {
      subscription: { plan: "seminario", status: "active", currentPeriodEnd: null },
      plan: "seminario",
      box: true,
    },
    {
      subscription: { plan: "ministerio", status: "incomplete", currentPeriodEnd: null },
      plan: "ministerio",
      box: false,
    },
    {
      subscription: { plan: "ministerio", status: "canceled", currentPeriodEnd: null },
      plan: "ministerio",
      box: true,
    },
  ])("current plan $plan, box shown: $box", ({ subscription, plan, box }) => {
    expect(currentPlanValue(subscription)).toBe(plan);
    expect(showsCurrentSubscription(subscription)).toBe(box);
  });

  it("writes the renewal date day/month/year and refuses an unreadable one", () => {
    expect(renewalDate("2026-03-05T12:00:00Z")).toBe("05/03/26");
    expect(renewalDate("pronto")).toBeNull();
  });
});
