import type { Subscription } from "./types";

export interface Plan {
  value: string;
  name: string;
  price: string;
  paid: boolean;
  features: readonly string[];
}

/** The plans on offer, cheapest first; only paid plans go through checkout. */
export const PLANS: readonly Plan[] = [
  {
    value: "inicio",
    name: "Inicio",
    price: "Gratis",
    paid: false,
    features: ["Hasta 25 miembros", "Biblia y multimedia", "Chat", "3 cursos"],
  },
  {
    value: "ministerio",
    name: "Ministerio",
    price: "$299/mes",
    paid: true,
    features: ["Hasta 150 miembros", "Asistente IA", "Módulo pastoral", "20 cursos"],
  },
  {
    value: "seminario",
    name: "Seminario",
    price: "$799/mes",
    paid: true,
    features: ["Hasta 500 miembros", "Todo lo de Ministerio", "100 cursos", "Soporte prioritario"],
  },
  {
    value: "institucion",
    name: "Institución",
    price: "$1,499/mes",
    paid: true,
    features: ["Miembros ilimitados", "Cursos ilimitados", "Almacenamiento ilimitado"],
  },
];

const FREE_PLAN = "inicio";

const STATUS_LABELS: Readonly<Record<string, string>> = {
  active: "Activa",
  trialing: "En prueba",
  past_due: "Pago vencido",
  canceled: "Cancelada",
  incomplete: "Incompleta",
};

/** A plan's name; an unknown plan shows as its raw value. */
export function planName(value: string): string {
  return PLANS.find((plan) => plan.value === value)?.name ?? value;
}

/** A subscription state's label; an unknown state shows as its raw value. */
export function statusLabel(status: string): string {
  return Object.hasOwn(STATUS_LABELS, status) ? (STATUS_LABELS[status] as string) : status;
}

/** The plan marked as current: the subscription's, or the free one without a subscription. */
export function currentPlanValue(subscription: Subscription | null): string {
  return subscription?.plan ?? FREE_PLAN;
}

/** Whether the "Suscripción actual" box shows: an unfinished checkout is not a subscription yet. */
export function showsCurrentSubscription(subscription: Subscription | null): subscription is Subscription {
  return subscription !== null && subscription.status !== "incomplete";
}

const SHORT_DATE = new Intl.DateTimeFormat("es-MX", { dateStyle: "short" });

/** The renewal date in the Mexican Spanish short form (day/month/year); null for an unreadable date. */
export function renewalDate(dateTime: string): string | null {
  const date = new Date(dateTime);
  return Number.isNaN(date.getTime()) ? null : SHORT_DATE.format(date);
}
