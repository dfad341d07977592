import { Link } from "@tanstack/react-router";

export function NotFoundPage() {
  return (
    <div className="flex min-h-[60vh] flex-col items-center justify-center gap-3 text-center">
      <p className="text-6xl font-bold text-amber-600">404</p>
      <h1 className="text-2xl font-semibold text-stone-900">Página no encontrada</h1>
      <p className="text-stone-600">La página que buscas no existe o fue movida.</p>
      <Link
        to="/dashboard"
        className="mt-2 rounded-full bg-amber-600 px-4 py-2 text-sm font-medium text-white hover:bg-amber-700"
      >
        Volver al inicio
      </Link>
    </div>
  );
}
