import { useEffect, useState } from "react";
import { selectedSlideAfter } from "./song-form";

/**
 * The lyric blocks as the slides they become, as typed (chord marks included). A click selects a
 * slide; when the blocks fall to or below the selection, the last one is selected.
 */
export function LyricSlidePreview({ blocks }: { blocks: readonly string[] }) {
  const [selected, setSelected] = useState(0);
  const shown = selectedSlideAfter(selected, blocks.length);
  useEffect(() => {
    if (shown !== selected) setSelected(shown);
  }, [shown, selected]);

  return (
    <section aria-labelledby="slide-preview" className="flex flex-col gap-3">
      <h2 id="slide-preview" className="text-sm font-semibold text-stone-700">
        Vista previa de slides
      </h2>
      {blocks.length === 0 ? (
        <p className="text-sm text-stone-500">Escribe la letra para ver los slides</p>
      ) : (
        <ol className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {blocks.map((block, index) => (
            // Blocks have no identity of their own: their place is what the preview shows.
            // biome-ignore lint/suspicious/noArrayIndexKey: the slide's number is its key
            <li key={index}>
              <button
                type="button"
                aria-pressed={index === shown}
                onClick={() => setSelected(index)}
                className={`relative flex aspect-video w-full items-center justify-center rounded-lg bg-[#1a1a2e] p-4 ${
                  index === shown ? "ring-4 ring-amber-500" : "ring-1 ring-stone-300"
                }`}
              >
                <span className="absolute top-2 left-2 flex h-6 w-6 items-center justify-center rounded-full bg-white text-xs font-bold text-stone-900">
                  {index + 1}
                </span>
                <span className="line-clamp-4 whitespace-pre-line text-center text-sm font-semibold text-white">
                  {block}
                </span>
              </button>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
