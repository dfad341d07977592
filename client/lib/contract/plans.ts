// Organization plans and subscription states as the billing screen offers them.
import catalogue from "@contract/plans.json";

export interface Plan {
  value: string;
  name: string;
  price: string;
  paid: boolean;
  features: readonly string[];
}

/** The plans on offer, cheapest first; only paid plans go through checkout. */
export const PLANS: readonly Plan[] = catalogue.plans;

/** The plan of an organization that never subscribed. */
export const FREE_PLAN: string = catalogue.freePlan;

/** Each subscription state with the label the billing screen shows. */
export const SUBSCRIPTION_STATUSES: ReadonlyArray<{ value: string; label: string }> = catalogue.statuses;
