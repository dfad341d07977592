import { type KeyboardEvent, useEffect, useState } from "react";
import { gridMove } from "./grid-move";

/** What each cell of a roving grid takes. */
export interface RovingCellProps {
  tabIndex: number;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  onFocus: () => void;
}

/**
 * One tab stop for a grid of cells that are the children of one element: the arrows, Home and
 * End move the focus between them. The tab stop is the cell last focused, or, once the selection
 * changes, the selected cell (the first when none is).
 */
export function useRovingGrid(count: number, columns: number, selected: number | undefined) {
  const [current, setCurrent] = useState(selected ?? 0);
  useEffect(() => setCurrent(selected ?? 0), [selected]);

  const stop = Math.min(current, count - 1);
  return (index: number): RovingCellProps => ({
    tabIndex: index === stop ? 0 : -1,
    onKeyDown: (event) => {
      const next = gridMove(event.key, index, count, columns);
      if (next === undefined) return;
      event.preventDefault();
      setCurrent(next);
      (event.currentTarget.parentElement?.children[next] as HTMLElement | undefined)?.focus();
    },
    onFocus: () => setCurrent(index),
  });
}
