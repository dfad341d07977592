/** An organization's subscription; an organization that never subscribed has none. */
export interface Subscription {
  plan: string;
  status: string;
  currentPeriodEnd: string | null;
}
