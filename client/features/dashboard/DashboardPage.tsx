import { useAuth } from "../auth";

/** The signed-in landing screen. */
export function DashboardPage() {
  const { user } = useAuth();
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6">
      <h1 className="text-2xl font-semibold text-stone-900">Panel principal</h1>
      <p className="text-stone-700">Hola, {user?.firstName}.</p>
    </div>
  );
}
