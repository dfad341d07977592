/** A box in page coordinates, as getBoundingClientRect gives it. */
export interface Box {
  left: number;
  top: number;
  bottom: number;
}

const BELOW_VERSE = 8;
const LEFT_OF_VERSE = 40;
const CARD_MARGIN = 8;

/**
 * Where the verse action popover goes inside the chapter's text card, in the card's coordinates:
 * 8 px below the verse, 40 px left of it, never nearer than 8 px to the card's left edge.
 */
export function popoverPosition(verse: Box, card: Box): { top: number; left: number } {
  return {
    top: verse.bottom - card.top + BELOW_VERSE,
    left: Math.max(CARD_MARGIN, verse.left - card.left - LEFT_OF_VERSE),
  };
}
