import { useQuery } from "@tanstack/react-query";
import { type ReactNode, useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { PLANS, type Plan } from "../../lib/contract/plans";
import { Alert, Button, Card, CardBody, QueryError, StatusLine } from "../../ui";
import { subscriptionQuery, useStartCheckout } from "./api";
import { openPaymentPage } from "./payment-page";
import { currentPlanValue, planName, renewalDate, showsCurrentSubscription, statusLabel } from "./plans";
import type { Subscription } from "./types";

const CHECKOUT_WITHOUT_ADDRESS = "No se pudo iniciar el pago.";
const CHECKOUT_FAILED = "No se pudo iniciar el pago. Es posible que la facturación aún no esté configurada.";

function CurrentSubscription({ subscription }: { subscription: Subscription }) {
  const renews = subscription.currentPeriodEnd ? renewalDate(subscription.currentPeriodEnd) : null;
  return (
    <section
      aria-labelledby="current-subscription"
      className="rounded-2xl border border-emerald-200 bg-emerald-50 p-4 text-stone-900"
    >
      <h2 id="current-subscription" className="text-sm font-medium text-emerald-800">
        Suscripción actual
      </h2>
      <p className="text-lg font-semibold">{`${planName(subscription.plan)} · ${statusLabel(subscription.status)}`}</p>
      {renews && <p className="text-sm text-stone-600">{`Renueva el ${renews}`}</p>}
    </section>
  );
}

interface PlanCardProps {
  plan: Plan;
  isCurrent: boolean;
  checkoutPending: boolean;
  isBeingCheckedOut: boolean;
  onSubscribe: () => void;
}

function PlanCard({ plan, isCurrent, checkoutPending, isBeingCheckedOut, onSubscribe }: PlanCardProps) {
  let ending: ReactNode;
  if (isCurrent) ending = <p className="text-center text-sm font-medium text-amber-800">Plan actual</p>;
  else if (plan.paid)
    ending = (
      <Button
        className="w-full"
        disabled={checkoutPending}
        loading={isBeingCheckedOut}
        aria-label={`Suscribirse al plan ${plan.name}`}
        onClick={onSubscribe}
      >
        Suscribirse
      </Button>
    );
  else ending = <p className="text-center text-sm text-stone-500">Plan base</p>;

  return (
    <li aria-label={plan.name} aria-current={isCurrent ? "true" : undefined}>
      <Card className={`flex h-full flex-col ${isCurrent ? "ring-2 ring-amber-500" : ""}`}>
        <CardBody className="flex flex-1 flex-col gap-4">
          <div>
            <h2 className="text-lg font-semibold">{plan.name}</h2>
            <p className="text-2xl font-bold text-stone-900">{plan.price}</p>
          </div>
          <ul className="flex flex-1 flex-col gap-1 text-sm text-stone-700">
            {plan.features.map((feature) => (
              <li key={feature}>{feature}</li>
            ))}
          </ul>
          {ending}
        </CardBody>
      </Card>
    </li>
  );
}

/** The organization's plan: what it has now and the paid plans it can subscribe to. */
export function BillingPage({ orgId }: { orgId: string }) {
  const api = useApiClient();
  const billing = useQuery(subscriptionQuery(api, orgId));
  const checkout = useStartCheckout(orgId);
  const [error, setError] = useState<string | null>(null);

  const subscribe = (plan: string) => {
    setError(null);
    checkout.mutate(plan, {
      onSuccess: (url) => {
        if (url === null) setError(CHECKOUT_WITHOUT_ADDRESS);
        else openPaymentPage(url);
      },
      onError: () => setError(CHECKOUT_FAILED),
    });
  };

  return (
    <div className="mx-auto flex max-w-6xl flex-col gap-6">
      <div className="flex flex-col gap-1">
        <h1 className="text-2xl font-semibold text-stone-900">Facturación</h1>
        <p className="text-stone-600">
          Gestiona el plan de tu organización. El pago se procesa de forma segura con Stripe.
        </p>
      </div>

      {error && <Alert variant="error">{error}</Alert>}

      {billing.isPending ? (
        <StatusLine>Cargando...</StatusLine>
      ) : billing.isError ? (
        <QueryError onRetry={() => void billing.refetch()} />
      ) : (
        <>
          {showsCurrentSubscription(billing.data) && <CurrentSubscription subscription={billing.data} />}
          <ul aria-label="Planes" className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
            {PLANS.map((plan) => (
              <PlanCard
                key={plan.value}
                plan={plan}
                isCurrent={plan.value === currentPlanValue(billing.data)}
                checkoutPending={checkout.isPending}
                isBeingCheckedOut={checkout.isPending && checkout.variables === plan.value}
                onSubscribe={() => subscribe(plan.value)}
              />
            ))}
          </ul>
        </>
      )}

      <p className="text-sm text-stone-500">Para cambiar a un plan inferior o cancelar, escribe a soporte.</p>
    </div>
  );
}
