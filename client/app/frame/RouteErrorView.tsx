import { Link } from "@tanstack/react-router";
import { buttonClassName } from "../../ui";

/** Shown in place of a screen when its route fails (a search parameter that is not a number, say). */
export function RouteErrorView() {
  return (
    <div role="alert" className="flex min-h-[60vh] flex-col items-center justify-center gap-3 text-center">
      <h1 className="text-2xl font-semibold text-stone-900">No se pudo mostrar esta página</h1>
      <p className="text-stone-600">La dirección no es válida o ocurrió un error inesperado.</p>
      <Link to="/dashboard" className={`mt-2 ${buttonClassName()}`}>
        Volver al inicio
      </Link>
    </div>
  );
}
