import { Link } from "@tanstack/react-router";
import { buttonClassName } from "./Button";

export function NotFoundPage() {
  return (
    <div className="flex min-h-[60vh] flex-col items-center justify-center gap-3 text-center">
      <p className="text-6xl font-bold text-amber-600">404</p>
      <h1 className="text-2xl font-semibold text-stone-900">Página no encontrada</h1>
      <p className="text-stone-600">La página que buscas no existe o fue movida.</p>
      <Link to="/dashboard" className={`mt-2 ${buttonClassName()}`}>
        Volver al inicio
      </Link>
    </div>
  );
}
