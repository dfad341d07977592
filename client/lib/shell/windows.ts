import { invokeShell } from "./bridge";
import { isInShell } from "./detect";
import { listenShellEvent, type Unlisten } from "./events";

/** Settings of a new window; positions and sizes in logical pixels. */
export interface ShellWindowOptions {
  /** A route of the client, e.g. "/worship/display". */
  url?: string;
  title?: string;
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  fullscreen?: boolean;
  decorations?: boolean;
  alwaysOnTop?: boolean;
}

/** A monitor as the shell reports it; positions and sizes in physical pixels. */
export interface ShellMonitor {
  name: string | null;
  scaleFactor: number;
  position: { x: number; y: number };
  size: { width: number; height: number };
  workArea: { position: { x: number; y: number }; size: { width: number; height: number } };
}

/** A window of the shell, named by its label. */
export interface ShellWindow {
  readonly label: string;
  setPosition(x: number, y: number): Promise<void>;
  setSize(width: number, height: number): Promise<void>;
  setFullscreen(fullscreen: boolean): Promise<void>;
  setFocus(): Promise<void>;
}

export interface CreatedShellWindow extends ShellWindow {
  /** Settles when the shell reports the window made (resolves) or failed (rejects with its text). */
  readonly created: Promise<void>;
}

export const WINDOW_CREATED_EVENT = "orvanta://window-created";
export const WINDOW_ERROR_EVENT = "orvanta://window-error";

function windowHandle(label: string): ShellWindow {
  return {
    label,
    setPosition: (x, y) => invokeShell<void>("window:set-position", { label, x, y }),
    setSize: (width, height) => invokeShell<void>("window:set-size", { label, width, height }),
    setFullscreen: (fullscreen) => invokeShell<void>("window:set-fullscreen", { label, fullscreen }),
    setFocus: () => invokeShell<void>("window:set-focus", { label }),
  };
}

interface WindowSignal {
  label: string;
  error?: string;
}

/**
 * Asks the shell for a new window. Resolves with its handle as soon as the shell accepts (a
 * label in use is refused at once); `created` then tells whether the window came up.
 */
export async function createShellWindow(
  label: string,
  options: ShellWindowOptions = {},
): Promise<CreatedShellWindow> {
  let settle: { resolve: () => void; reject: (error: Error) => void } | undefined;
  const created = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  created.catch(() => {}); // a caller that does not wait for creation must not see an unhandled rejection
  const stops: Unlisten[] = [];
  const stop = () => Promise.all(stops.map((unlisten) => unlisten().catch(() => {})));
  stops.push(
    await listenShellEvent<WindowSignal>(WINDOW_CREATED_EVENT, (signal) => {
      if (signal.label !== label) return;
      settle?.resolve();
      void stop();
    }),
    await listenShellEvent<WindowSignal>(WINDOW_ERROR_EVENT, (signal) => {
      if (signal.label !== label) return;
      settle?.reject(new Error(signal.error ?? "No se pudo crear la ventana"));
      void stop();
    }),
  );
  try {
    await invokeShell("window:create", { label, options });
  } catch (error) {
    await stop();
    throw error;
  }
  return { ...windowHandle(label), created };
}

/** The open window labelled `label`, or null when there is none. */
export async function findShellWindow(label: string): Promise<ShellWindow | null> {
  const labels = await invokeShell<string[]>("window:get-all-windows");
  return labels.includes(label) ? windowHandle(label) : null;
}

/** Every monitor, the primary one first. */
export function listShellMonitors(): Promise<ShellMonitor[]> {
  return invokeShell<ShellMonitor[]>("window:available-monitors");
}

/** Closes the window this page runs in (in a browser, the browser window, where allowed). */
export async function closeCurrentWindow(): Promise<void> {
  if (isInShell()) {
    await invokeShell("window:close");
    return;
  }
  window.close();
}
