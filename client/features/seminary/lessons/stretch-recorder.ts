import type { ProgressReport, WatchedInterval } from "./watched";

/** Reports go out at most once per this much continuous playback (plus pauses, ends and closing). */
export const REPORT_INTERVAL_MS = 10_000;

export interface StretchRecorderOptions {
  /** Stretches known before this visit; every report repeats them. */
  initial: readonly WatchedInterval[];
  /** `closing`: the page is going away, so the request must outlive it. */
  send: (report: ProgressReport, closing: boolean) => void;
  /** Called whenever the recorded stretches or a report change what the strip draws. */
  redraw: (intervals: readonly WatchedInterval[]) => void;
  now: () => number;
}

/**
 * Which stretches of a video the learner actually watched. Fed the media element's events with
 * its position; a stretch is recorded only when the position moved forward since it started.
 */
export class StretchRecorder {
  private readonly intervals: WatchedInterval[];
  private stretchStart: number | null = null;
  private lastReport = 0;

  constructor(private readonly options: StretchRecorderOptions) {
    this.intervals = options.initial.map(([start, end]) => [start, end]);
  }

  get recorded(): readonly WatchedInterval[] {
    return this.intervals;
  }

  play(position: number) {
    this.stretchStart = position;
  }

  /** A jump: what was watched before it since the last record is not kept. */
  seeked(position: number) {
    this.stretchStart = position;
  }

  /** Pause and end of video: the stretch closes and a report goes out. */
  stop(position: number) {
    if (this.record(position)) this.options.redraw(this.intervals);
    this.stretchStart = null;
    this.report(position);
  }

  /** The periodic timer: while playing, a report at most every REPORT_INTERVAL_MS, the stretch kept open. */
  tick(position: number, playing: boolean) {
    if (!playing || this.options.now() - this.lastReport < REPORT_INTERVAL_MS) return;
    if (this.record(position)) this.stretchStart = position;
    this.report(position);
  }

  /** The page is going away (window closed, reloaded or left): the last stretch and one report. */
  close(position: number) {
    this.record(position);
    this.options.send(this.snapshot(position), true);
  }

  private record(position: number): boolean {
    if (this.stretchStart === null || position <= this.stretchStart) return false;
    this.intervals.push([Math.floor(this.stretchStart), Math.floor(position)]);
    return true;
  }

  private snapshot(position: number): ProgressReport {
    return { currentTime: position, watchedIntervals: this.intervals.map(([start, end]) => [start, end]) };
  }

  private report(position: number) {
    this.options.send(this.snapshot(position), false);
    this.options.redraw(this.intervals);
    this.lastReport = this.options.now();
  }
}
