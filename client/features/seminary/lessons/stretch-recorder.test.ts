import { REPORT_INTERVAL_MS, StretchRecorder } from "./stretch-recorder";
import type { ProgressReport, WatchedInterval } from "./watched";

/** A recorder on a clock the test moves, keeping every report and whether it was the closing one. */
function recorder(initial: WatchedInterval[] = []) {
  let clock = 1_000_000;
  const reports: { report: ProgressReport; closing: boolean }[] = [];
  const redraws: WatchedInterval[][] = [];
  const subject = new StretchRecorder({
    initial,
    send: (report, closing) => reports.push({ report, closing }),
    redraw: (intervals) => redraws.push(intervals.map(([a, b]) => [a, b])),
    now: () => clock,
  });
  return {
    subject,
    reports,
    redraws,
    wait: (ms: number) => {
      clock += ms;
    },
  };
}

describe("recording watched stretches", () => {
  it("continuous play reports at the first tick ten seconds after the last report, in touching stretches", () => {
    const { subject, reports, wait } = recorder([[0, 4]]);
    subject.play(4.2);
    wait(REPORT_INTERVAL_MS);
    subject.tick(14.7, true);
    wait(REPORT_INTERVAL_MS - 1);
    subject.tick(24.6, true); // too soon after the last report
    wait(1);
    subject.tick(24.7, true);
    subject.stop(30.3);
    expect(reports.map(({ report }) => report)).toEqual([
      {
        currentTime: 14.7,
        watchedIntervals: [
          [0, 4],
          [4, 14],
        ],
      },
      {
        currentTime: 24.7,
        watchedIntervals: [
          [0, 4],
          [4, 14],
          [14, 24],
        ],
      },
      {
        currentTime: 30.3,
        watchedIntervals: [
          [0, 4],
          [4, 14],
          [14, 24],
          [24, 30],
        ],
      },
    ]);
    expect(reports.every(({ closing }) => !closing)).toBe(true);
  });

  it("a jump forward keeps nothing from the last report to the jump, nor what was skipped", () => {
    const { subject, reports, wait } = recorder();
    subject.play(20);
    wait(REPORT_INTERVAL_MS);
    subject.tick(30, true);
    subject.seeked(100); // playing from 30 to 40 first, then jumping
    subject.stop(112.9);
    expect(reports.at(-1)?.report.watchedIntervals).toEqual([
      [20, 30],
      [100, 112],
    ]);
  });

  it("seeking backwards records no stretch ending before its start", () => {
    const { subject, reports } = recorder();
    subject.play(50);
    subject.seeked(10);
    subject.stop(10);
    subject.play(10);
    subject.stop(10.5);
    expect(reports.map(({ report }) => report.watchedIntervals)).toEqual([[], [[10, 10]]]);
  });

  it("a tick while paused or without ten seconds reports nothing; pausing twice records once", () => {
    const { subject, reports, redraws, wait } = recorder();
    wait(REPORT_INTERVAL_MS * 3);
    subject.tick(0, false);
    subject.play(0);
    subject.stop(5);
    subject.stop(5);
    expect(reports.map(({ report }) => report.watchedIntervals)).toEqual([[[0, 5]], [[0, 5]]]);
    expect(redraws.at(-1)).toEqual([[0, 5]]);
  });

  it("closing the page records the open stretch and sends one report that outlives the page", () => {
    const { subject, reports } = recorder([[0, 10]]);
    subject.play(10);
    subject.close(17.4);
    expect(reports).toEqual([
      {
        report: {
          currentTime: 17.4,
          watchedIntervals: [
            [0, 10],
            [10, 17],
          ],
        },
        closing: true,
      },
    ]);
  });

  it("reports carry copies: later recording does not change a report already sent", () => {
    const initial: WatchedInterval[] = [[0, 3]];
    const { subject, reports } = recorder(initial);
    subject.play(3);
    subject.stop(6);
    subject.play(6);
    subject.stop(9);
    expect(reports[0]?.report.watchedIntervals).toEqual([
      [0, 3],
      [3, 6],
    ]);
    expect(initial).toEqual([[0, 3]]);
  });
});
