import { Spinner } from "./Spinner";

/** Full-window wait: a spinner above "Cargando...". */
export function LoadingSpinner() {
  return (
    <div
      role="status"
      className="flex min-h-screen flex-col items-center justify-center gap-3 text-stone-500"
    >
      <Spinner className="h-8 w-8 text-amber-600" />
      <p className="text-sm">Cargando...</p>
    </div>
  );
}
