/** A member as the organization's member list gives it; `id` is the user's id. */
export interface Member {
  id: string;
  firstName: string;
  lastName: string;
  email: string;
  role: string;
}

/** An organization's subscription; an organization that never subscribed has none. */
export interface Subscription {
  plan: string;
  status: string;
  currentPeriodEnd: string | null;
}
