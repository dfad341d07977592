// Desktop shell figures: cold start to the first painted client screen and resident memory at
// idle, each beside a bare WebKitGTK window serving the same file table; the round trip of a
// native command; event delivery from one window to another. Prints the figures.
import { spawn } from "node:child_process";
import { readdir, readFile, rm } from "node:fs/promises";
import { createInterface } from "node:readline";
import { afterAll, beforeAll, expect, test } from "vitest";
import { type RunningDisplay, startVirtualDisplay, stopProcess } from "../e2e/harness/display";
import { type RunningShell, shellBinary, startShell } from "../e2e/harness/shell";

const RUNS = Number(process.env.ORVANTA_BENCH_RUNS ?? 7);
const bareBinary =
  process.env.ORVANTA_BARE_BIN ?? shellBinary.replace(/orvanta-desktop-testable$/, "orvanta-bare-window");

// Resolves once the client has mounted into #root and two frames have been drawn after that.
const PAINTED = `await new Promise((resolve) => {
  const frames = () => requestAnimationFrame(() => requestAnimationFrame(resolve));
  const root = document.getElementById("root");
  if (root?.childElementCount) return frames();
  new MutationObserver((_, observer) => { if (root?.childElementCount) { observer.disconnect(); frames(); } })
    .observe(root ?? document.documentElement, { childList: true, subtree: true });
});
return null;`;

const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)] ?? Number.NaN;
};
const median = (values: number[]) => percentile(values, 50);
const ms = (value: number) => `${value.toFixed(value < 10 ? 2 : 0)} ms`;

/** Resident memory (kB) of a process and all its descendants (the web engine's helper processes). */
async function treeRss(pid: number): Promise<number> {
  let total = 0;
  const status = await readFile(`/proc/${pid}/status`, "utf8").catch(() => "");
  total += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  const tasks = await readdir(`/proc/${pid}/task`).catch(() => [] as string[]);
  for (const task of tasks) {
    const children = await readFile(`/proc/${pid}/task/${task}/children`, "utf8").catch(() => "");
    for (const child of children.trim().split(/\s+/).filter(Boolean)) total += await treeRss(Number(child));
  }
  return total;
}

let display: RunningDisplay;
beforeAll(async () => {
  display = await startVirtualDisplay(1920, 1080);
});
afterAll(async () => {
  await display?.stop();
});

/**
 * Starts the shell, waits for the first painted client screen; returns the time and the shell.
 * With `dataHome` the shell finds its storage from an earlier run, as at a user's restart.
 */
async function shellColdStart(dataHome?: string): Promise<{ ms: number; shell: RunningShell }> {
  const started = performance.now();
  const shell = await startShell({ display: display.display, dataHome });
  await shell.loaded("main");
  await shell.run("main", PAINTED);
  return { ms: performance.now() - started, shell };
}

/** The same for the bare window: it runs the same script after loading and prints "@painted". */
async function bareColdStart(): Promise<{ ms: number; pid: number; stop: () => Promise<void> }> {
  const started = performance.now();
  const child = spawn(bareBinary, [PAINTED], {
    env: { ...process.env, DISPLAY: display.display },
    stdio: ["pipe", "pipe", "ignore"],
  });
  await new Promise<void>((resolve, reject) => {
    createInterface({ input: child.stdout as NodeJS.ReadableStream }).on("line", (line) => {
      if (line === "@painted") resolve();
    });
    child.once("exit", (code) => reject(new Error(`the bare window exited with ${code}`)));
  });
  return { ms: performance.now() - started, pid: child.pid ?? 0, stop: () => stopProcess(child) };
}

test("cold start and memory at idle, beside a bare WebKitGTK window", async () => {
  const shellTimes: number[] = [];
  const bareTimes: number[] = [];
  const shellMemory: number[] = [];
  const bareMemory: number[] = [];
  // One run of each first, untimed: the bare window's default storage and the shell's data folder
  // then both exist, so every timed run is a process start on a machine that has run it before.
  await (await bareColdStart()).stop();
  const warm = await shellColdStart();
  const dataHome = warm.shell.dataHome;
  await warm.shell.stop({ keepData: true });
  for (let run = 0; run < RUNS; run++) {
    const bare = await bareColdStart();
    bareTimes.push(bare.ms);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    bareMemory.push(await treeRss(bare.pid));
    await bare.stop();

    const { ms: time, shell } = await shellColdStart(dataHome);
    shellTimes.push(time);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    shellMemory.push(await treeRss(shell.pid));
    await shell.stop({ keepData: true });
  }
  await rm(dataHome, { recursive: true, force: true, maxRetries: 5 });
  const shellMs = median(shellTimes);
  const bareMs = median(bareTimes);
  console.log(
    [
      `cold start to first painted client screen, median of ${RUNS}:`,
      `  shell ${ms(shellMs)}   bare WebKitGTK window ${ms(bareMs)}   ratio ${(shellMs / bareMs).toFixed(2)}`,
      `  (all runs: shell ${shellTimes.map((t) => t.toFixed(0)).join(", ")}; bare ${bareTimes.map((t) => t.toFixed(0)).join(", ")})`,
      "resident memory at idle on the first screen (process and its web engine processes), median:",
      `  shell ${(median(shellMemory) / 1024).toFixed(1)} MiB   bare ${(median(bareMemory) / 1024).toFixed(1)} MiB   ratio ${(median(shellMemory) / median(bareMemory)).toFixed(2)}`,
    ].join("\n"),
  );
  expect(shellTimes).toHaveLength(RUNS);
});

test("native command round trip and event delivery between windows", async () => {
  const { shell } = await shellColdStart();
  try {
    // The page's clock ticks in whole milliseconds, so single calls are timed for the tail and
    // runs of ten for the middle of the distribution.
    const timed = await shell.run<{ single: number[]; tens: number[] }>(
      "main",
      `const s = __ORVANTA_SHELL__;
       for (let i = 0; i < 50; i++) await s.invoke("app:version");
       const single = [];
       for (let i = 0; i < 1000; i++) {
         const t0 = performance.now();
         await s.invoke("app:version");
         single.push(performance.now() - t0);
       }
       const tens = [];
       for (let i = 0; i < 100; i++) {
         const t0 = performance.now();
         for (let j = 0; j < 10; j++) await s.invoke("app:version");
         tens.push((performance.now() - t0) / 10);
       }
       return { single, tens };`,
    );
    const trips = timed.single;
    await shell.run(
      "main",
      `await __ORVANTA_SHELL__.invoke("window:create", { label: "stage", options: { url: "/worship/stage", width: 800, height: 600 } });
       return null;`,
    );
    await shell.loaded("stage");
    await shell.run(
      "stage",
      `window.__delays = [];
       await __ORVANTA_SHELL__.listen("orvanta://bench", (m) => {
         window.__delays.push(performance.timeOrigin + performance.now() - m.payload.sent);
       });
       return null;`,
    );
    const EVENTS = 300;
    await shell.run(
      "main",
      `for (let i = 0; i < ${EVENTS}; i++) {
         await __ORVANTA_SHELL__.invoke("event:emit", { event: "orvanta://bench", payload: { sent: performance.timeOrigin + performance.now() } });
         await new Promise((resolve) => setTimeout(resolve, 10));
       }
       return null;`,
    );
    let delays: number[] = [];
    for (let tries = 0; tries < 200 && delays.length < EVENTS; tries++) {
      delays = await shell.run<number[]>("stage", "return window.__delays;");
      if (delays.length < EVENTS) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    console.log(
      [
        `native command round trip (invoke → reply), ${trips.length} calls: median ${ms(median(timed.tens))} (runs of ten), p99 ${ms(percentile(trips, 99))} (single calls, 1 ms clock), mean ${ms(timed.tens.reduce((a, b) => a + b, 0) / timed.tens.length)}`,
        `event from one window to another (emit → listener), ${delays.length} events: median ${ms(median(delays))}, p99 ${ms(percentile(delays, 99))}`,
      ].join("\n"),
    );
    expect(delays).toHaveLength(EVENTS);
  } finally {
    await shell.stop();
  }
});
