/**
 * Where a key moves the focus in a grid of `count` cells laid out `columns` wide, from the cell
 * at `index`: arrows step one cell (left and right run on across rows, in reading order), Home
 * and End go to the first and last cell. A move off the grid stays put. Undefined for any other
 * key, so that key keeps its own action.
 */
export function gridMove(key: string, index: number, count: number, columns: number): number | undefined {
  switch (key) {
    case "ArrowLeft":
      return Math.max(index - 1, 0);
    case "ArrowRight":
      return Math.min(index + 1, count - 1);
    case "ArrowUp":
      return index - columns >= 0 ? index - columns : index;
    case "ArrowDown":
      return index + columns < count ? index + columns : index;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return undefined;
  }
}
