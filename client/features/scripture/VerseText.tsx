import type { KeyboardEvent } from "react";
import { AMBER_TEXT } from "./tones";

/** Stone 900, written out: the dark theme's remapped greys would turn it light on a light tint. */
const TEXT_ON_TINT = "oklch(21.6% 0.006 56.043)";

interface VerseTextProps {
  verse: number;
  text: string;
  /** Background colour of a highlight, when the verse has one. */
  highlightColor?: string;
  hasAnnotation?: boolean;
  active: boolean;
  onSelect: (verse: number) => void;
}

/** One verse of running text: amber superscript number, then the text; focusable and selectable. */
export function VerseText({
  verse,
  text,
  highlightColor,
  hasAnnotation = false,
  active,
  onSelect,
}: VerseTextProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLSpanElement>) => {
    if (event.key === "Enter" || event.key === " ") {
      // Space here selects the verse rather than opening the quick search or scrolling.
      event.preventDefault();
      event.stopPropagation();
      onSelect(verse);
    }
  };
  return (
    // biome-ignore lint/a11y/useSemanticElements: a verse must stay inline inside the running text
    <span
      role="button"
      tabIndex={0}
      id={`verse-${verse}`}
      data-verse={verse}
      aria-pressed={active}
      onClick={() => onSelect(verse)}
      onKeyDown={onKeyDown}
      // A tint is light in either theme: the text on it stays dark.
      style={highlightColor ? { backgroundColor: highlightColor, color: TEXT_ON_TINT } : undefined}
      className={`cursor-pointer rounded-sm ${highlightColor ? "" : "hover:bg-stone-100"} ${
        active ? "ring-2 ring-amber-400" : ""
      }`}
    >
      <sup className={`mr-0.5 text-[0.65em] font-bold ${highlightColor ? "text-amber-800" : AMBER_TEXT}`}>
        {verse}
      </sup>
      {text}
      {hasAnnotation && (
        <span
          role="img"
          aria-label="Tiene anotación"
          className="ml-1 inline-block h-1.5 w-1.5 rounded-full bg-stone-800 align-middle"
        />
      )}
    </span>
  );
}
