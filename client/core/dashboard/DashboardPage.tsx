import { Button } from "../../ui/Button";
import { useAuth } from "../auth/AuthContext";

/** The signed-in landing screen. */
export function DashboardPage() {
  const { user, logout } = useAuth();
  return (
    <main className="mx-auto flex min-h-screen max-w-3xl flex-col gap-6 px-6 py-10">
      <div className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold text-stone-900">Panel principal</h1>
        {/* The local session is cleared even when the server call fails; the guard then leaves. */}
        <Button variant="secondary" onClick={() => logout().catch(() => undefined)}>
          Cerrar sesión
        </Button>
      </div>
      <p className="text-stone-700">Hola, {user?.firstName}.</p>
    </main>
  );
}
