import { Icon } from "../../../ui";

export interface ProjectionControlsProps {
  currentIndex: number;
  total: number;
  isBlackScreen: boolean;
  onPrevious: () => void;
  onNext: () => void;
  onToggleBlack: () => void;
}

const ARROW =
  "rounded-full p-2 text-stone-700 hover:bg-stone-100 disabled:cursor-not-allowed disabled:opacity-40 focus-visible:outline-2 focus-visible:outline-amber-700";

/** The operator's navigation bar: previous, where the projection stands, black screen, next. */
export function ProjectionControls({
  currentIndex,
  total,
  isBlackScreen,
  onPrevious,
  onNext,
  onToggleBlack,
}: ProjectionControlsProps) {
  const counter = total === 0 ? "0 / 0" : `${currentIndex + 1} / ${total}`;
  return (
    <div className="flex items-center justify-center gap-3">
      <button
        type="button"
        aria-label="Anterior"
        title="Anterior (flecha izquierda)"
        disabled={currentIndex <= 0}
        onClick={onPrevious}
        className={ARROW}
      >
        <Icon name="chevronLeft" />
      </button>
      <span className="min-w-16 text-center text-sm font-medium tabular-nums text-stone-700">{counter}</span>
      <button
        type="button"
        title="Pantalla en negro (Escape)"
        aria-pressed={isBlackScreen}
        onClick={onToggleBlack}
        className={`rounded-full px-4 py-1.5 text-sm font-semibold ${
          isBlackScreen
            ? "bg-stone-900 text-white ring-2 ring-amber-500"
            : "border border-stone-300 bg-white text-stone-800"
        }`}
      >
        {isBlackScreen ? "Mostrar" : "Negro"}
      </button>
      <button
        type="button"
        aria-label="Siguiente"
        title="Siguiente (flecha derecha)"
        disabled={currentIndex >= total - 1}
        onClick={onNext}
        className={ARROW}
      >
        <Icon name="chevronRight" />
      </button>
    </div>
  );
}
