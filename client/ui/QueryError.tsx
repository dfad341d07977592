export interface QueryErrorProps {
  message?: string;
  onRetry?: () => void;
}

export function QueryError({
  message = "No se pudo cargar la información. Inténtalo de nuevo en un momento.",
  onRetry,
}: QueryErrorProps) {
  return (
    <div className="flex flex-col items-center gap-2 py-8 text-center text-sm text-stone-500">
      <p>{message}</p>
      {onRetry && (
        <button
          type="button"
          onClick={onRetry}
          className="font-medium text-amber-700 underline hover:text-amber-800"
        >
          Reintentar
        </button>
      )}
    </div>
  );
}
