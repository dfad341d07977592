// The reader's amber accents, dark enough on white and light enough on the dark theme's ground
// to keep text at 4.5:1 in both (the dark theme leaves these ambers as they are).
// Written out whole so that the style sheet generator finds them.

/** Amber text: chapter and verse numbers, links. */
export const AMBER_TEXT = "text-amber-700 dark:text-amber-500";

/** An amber fill with its text: the selected number, a pressed toggle, a badge. */
export const AMBER_FILL = "bg-amber-700 text-white dark:bg-amber-500";

/** Amber text on a pale amber ground: the version badge and the chosen version. */
export const AMBER_ON_PALE = "text-amber-800 dark:text-amber-400";
