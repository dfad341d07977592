import { StatusLine } from "./StatusLine";

/** Full-window wait: a spinner above "Cargando...". */
export function LoadingSpinner() {
  return (
    <StatusLine spinner="large" className="min-h-screen justify-center">
      <span className="text-sm">Cargando...</span>
    </StatusLine>
  );
}
