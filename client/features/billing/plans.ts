import { FREE_PLAN, PLANS, SUBSCRIPTION_STATUSES } from "../../lib/contract/plans";
import type { Subscription } from "./types";

const STATUS_LABELS = new Map(SUBSCRIPTION_STATUSES.map((status) => [status.value, status.label]));

/** A plan's name; an unknown plan shows as its raw value. */
export function planName(value: string): string {
  return PLANS.find((plan) => plan.value === value)?.name ?? value;
}

/** A subscription state's label; an unknown state shows as its raw value. */
export function statusLabel(status: string): string {
  return STATUS_LABELS.get(status) ?? status;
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
