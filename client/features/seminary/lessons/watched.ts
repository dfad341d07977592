/** A stretch watched without a jump: whole seconds [start, end], start not above end. */
export type WatchedInterval = [number, number];

/** What the player reports: the position and every stretch recorded so far, unmerged. */
export interface ProgressReport {
  currentTime: number;
  watchedIntervals: WatchedInterval[];
}

/** The stretches sorted and joined where they overlap or touch, for drawing. */
export function mergeIntervals(intervals: readonly WatchedInterval[]): WatchedInterval[] {
  const sorted = [...intervals].sort((a, b) => a[0] - b[0]);
  const merged: WatchedInterval[] = [];
  for (const [start, end] of sorted) {
    const last = merged.at(-1);
    if (last && start <= last[1]) last[1] = Math.max(last[1], end);
    else merged.push([start, end]);
  }
  return merged;
}

/** Left edge and width of a stretch on the strip, in percent of the video's length. */
export function stripSegment(
  [start, end]: WatchedInterval,
  duration: number,
): { left: number; width: number } {
  return { left: (start / duration) * 100, width: ((end - start) / duration) * 100 };
}
