import { Icon, type IconName } from "../../../ui";
import type { ProjectionSlide } from "./messages";

const TYPE_ICONS: Record<string, IconName> = { song: "music", bible: "book", blank: "minus" };

function typeIcon(type: string): IconName {
  return TYPE_ICONS[type] ?? "page";
}

export interface ProjectionItemListProps {
  slides: readonly ProjectionSlide[];
  currentIndex: number;
  onSelect: (index: number) => void;
}

/** Every slide in order, grouped by the item it came from; a click projects that slide. */
export function ProjectionItemList({ slides, currentIndex, onSelect }: ProjectionItemListProps) {
  return (
    <ol className="flex flex-col">
      {slides.map((slide, index) => {
        const startsItem = index === 0 || slides[index - 1]?.itemId !== slide.itemId;
        const current = index === currentIndex;
        return (
          <li key={slide.id}>
            {startsItem && index > 0 && <hr className="my-1 border-stone-200" />}
            <button
              type="button"
              aria-current={current ? "true" : undefined}
              onClick={() => onSelect(index)}
              className={`flex w-full items-start gap-2 rounded-lg px-2 py-1.5 text-left ${
                current ? "bg-amber-100 ring-1 ring-amber-600" : "hover:bg-stone-100"
              }`}
            >
              <span className="flex w-5 shrink-0 justify-center pt-0.5 text-stone-600">
                {startsItem && <Icon name={typeIcon(slide.type)} size={16} />}
              </span>
              <span className="flex min-w-0 flex-1 flex-col">
                {startsItem && (
                  <span className="truncate text-sm font-semibold text-stone-900">{slide.title}</span>
                )}
                {slide.subtitle && <span className="truncate text-xs text-stone-600">{slide.subtitle}</span>}
                <span className="line-clamp-2 whitespace-pre-line text-sm text-stone-700">
                  {slide.content === "" ? "(vacio)" : slide.content}
                </span>
              </span>
              <span className="shrink-0 text-xs tabular-nums text-stone-600">{index + 1}</span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}
