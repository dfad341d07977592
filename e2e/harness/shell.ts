import { type ChildProcess, spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { stopProcess } from "./display";
import { repoRoot } from "./paths";

/** The shell built with its test control channel (never shipped). */
export const shellBinary = process.env.ORVANTA_SHELL_BIN ?? `${repoRoot}build/bin/orvanta-desktop-testable`;

/** A window as GTK reports it: position and size in logical pixels, and its monitor. */
export interface WindowState {
  label: string;
  title: string;
  x: number;
  y: number;
  width: number;
  height: number;
  decorated: boolean;
  keepAbove: boolean;
  visible: boolean;
  monitor: { x: number; y: number; width: number; height: number };
}

export interface DialogState {
  text: string;
  title: string;
}

export interface RunningShell {
  /** Runs `body` as an async function in the page of window `label` and returns its JSON result. */
  run<T = unknown>(label: string, body: string): Promise<T>;
  windows(): Promise<WindowState[]>;
  /** Asks GTK for a new size, as dragging the window's edge would. */
  resize(label: string, width: number, height: number): Promise<void>;
  /** Reads the open confirmation question of a window, and clicks a button when asked to. */
  dialog(label: string, action?: "read" | "accept" | "cancel"): Promise<DialogState | null>;
  /** Resolves once the page of window `label` has finished loading (now or later). */
  loaded(label: string): Promise<void>;
  /** The links handed to the system's handler so far (the test build records them, opening none). */
  linksOpened(): Array<{ window: string; url: string }>;
  output(): string;
  /** Resolves with the exit status when the process ends. */
  exited: Promise<number | null>;
  /** The shell's process id (its web engine processes are its children). */
  pid: number;
  /** The user's folders (data, cache, config) of this run. */
  dataHome: string;
  /** Ends the shell; removes its folders unless `keepData` (the caller then owns them). */
  stop(options?: { keepData?: boolean }): Promise<void>;
}

export interface ShellOptions {
  display: string;
  env?: Record<string, string>;
  /** The folders of an earlier run, to test what survives a restart; removed by `stop`. */
  dataHome?: string;
}

/** Starts the shell on `display` with a fresh data folder; `stop` ends it and removes the folder. */
export async function startShell(options: ShellOptions): Promise<RunningShell> {
  const dataHome = options.dataHome ?? (await mkdtemp(join(tmpdir(), "orvanta-shell-")));
  const env: Record<string, string | undefined> = {
    ...process.env,
    DISPLAY: options.display,
    XDG_DATA_HOME: join(dataHome, "data"),
    XDG_CACHE_HOME: join(dataHome, "cache"),
    XDG_CONFIG_HOME: join(dataHome, "config"),
    ...options.env,
  };
  if (!options.env?.ORVANTA_API_URL) delete env.ORVANTA_API_URL;
  const child: ChildProcess = spawn(shellBinary, [], { env, stdio: ["pipe", "pipe", "pipe"] });
  let output = "";
  let nextId = 1;
  const waiting = new Map<number, { resolve: (value: unknown) => void; reject: (error: Error) => void }>();
  const loadedWindows = new Set<string>();
  const loadWaiters = new Map<string, Array<() => void>>();
  const linksOpened: Array<{ window: string; url: string }> = [];

  child.stderr?.on("data", (chunk: Buffer) => {
    output += chunk.toString();
  });
  createInterface({ input: child.stdout as NodeJS.ReadableStream }).on("line", (line) => {
    output += `${line}\n`;
    if (!line.startsWith("@control ")) return;
    const message = JSON.parse(line.slice("@control ".length)) as {
      id?: number;
      ok?: boolean;
      value?: unknown;
      error?: string;
      event?: string;
      window?: string;
      url?: string;
    };
    if (message.event === "loaded" && message.window) {
      loadedWindows.add(message.window);
      for (const wake of loadWaiters.get(message.window) ?? []) wake();
      loadWaiters.delete(message.window);
      return;
    }
    if (message.event === "link-opened" && message.window && message.url) {
      linksOpened.push({ window: message.window, url: message.url });
      return;
    }
    const pending = message.id === undefined ? undefined : waiting.get(message.id);
    if (!pending || message.id === undefined) return;
    waiting.delete(message.id);
    if (message.ok) pending.resolve(message.value);
    else pending.reject(new Error(message.error ?? "control request failed"));
  });
  const exited = new Promise<number | null>((resolve) => {
    child.once("exit", (code) => {
      for (const pending of waiting.values())
        pending.reject(new Error(`the shell exited (${code}):\n${output}`));
      waiting.clear();
      resolve(code);
    });
  });

  const request = <T>(message: Record<string, unknown>): Promise<T> =>
    new Promise<T>((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve: resolve as (value: unknown) => void, reject });
      child.stdin?.write(`${JSON.stringify({ ...message, id })}\n`);
    });

  return {
    run: (label, body) => request({ op: "eval", window: label, script: body }),
    windows: () => request({ op: "windows" }),
    resize: (label, width, height) => request({ op: "resize", window: label, width, height }),
    dialog: (label, action = "read") => request({ op: "dialog", window: label, action }),
    loaded: (label) =>
      loadedWindows.has(label)
        ? Promise.resolve()
        : new Promise<void>((resolve) => {
            loadWaiters.set(label, [...(loadWaiters.get(label) ?? []), resolve]);
          }),
    linksOpened: () => [...linksOpened],
    output: () => output,
    exited,
    pid: child.pid ?? 0,
    dataHome,
    stop: async ({ keepData = false } = {}) => {
      // Closing the control channel quits the shell the ordinary way (storage is flushed).
      child.stdin?.end();
      const quit = await Promise.race([exited.then(() => true), sleep(10_000).then(() => false)]);
      if (!quit) await stopProcess(child);
      if (!keepData) await rm(dataHome, { recursive: true, force: true, maxRetries: 5 });
    },
  };
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Polls `probe` until it returns a value other than undefined (journeys wait on GTK this way). A
 * probe that does not answer within a few seconds counts as no value: a script evaluated while its
 * page navigates away may never report back.
 */
export async function until<T>(
  probe: () => Promise<T | undefined>,
  what: string,
  limitMs = 20_000,
): Promise<T> {
  const started = Date.now();
  for (;;) {
    const value = await Promise.race([probe(), sleep(3_000).then(() => undefined)]);
    if (value !== undefined) return value;
    if (Date.now() - started > limitMs) throw new Error(`gave up waiting for ${what}`);
    await sleep(50);
  }
}
