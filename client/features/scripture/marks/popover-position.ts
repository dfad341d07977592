/** A box in page coordinates, as getBoundingClientRect gives it. */
export interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

const BELOW_VERSE = 8;
const LEFT_OF_VERSE = 40;
const CARD_MARGIN = 8;

/**
 * Where the verse action popover of `width` goes inside the chapter's text card, in the card's
 * coordinates: 8 px below the verse and 40 px left of it, kept inside the card, never nearer than
 * 8 px to its left edge.
 */
export function popoverPosition(verse: Box, card: Box, width: number): { top: number; left: number } {
  const wanted = verse.left - card.left - LEFT_OF_VERSE;
  const rightmost = card.right - card.left - width - CARD_MARGIN;
  return {
    top: verse.bottom - card.top + BELOW_VERSE,
    left: Math.max(CARD_MARGIN, Math.min(wanted, rightmost)),
  };
}
