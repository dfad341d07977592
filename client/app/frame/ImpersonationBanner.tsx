import { useAuth } from "../../features/auth";
import { Button } from "../../ui";

export function ImpersonationBanner() {
  const { isImpersonating, user, stopImpersonating } = useAuth();
  if (!isImpersonating || !user) return null;
  return (
    <div
      role="status"
      className="flex w-full items-center justify-between gap-4 bg-amber-400 px-4 py-2 text-sm text-amber-950"
    >
      <p>
        Estás navegando como {user.firstName} {user.lastName} ({user.email}).
      </p>
      <Button size="sm" variant="secondary" onClick={stopImpersonating}>
        Salir de la sesión
      </Button>
    </div>
  );
}
