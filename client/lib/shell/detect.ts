// The desktop shell announces itself by defining its bridge object before any page script runs.
export const SHELL_BRIDGE_GLOBAL = "__ORVANTA_SHELL__";

/** What a listener receives: the event's name and the JSON payload it was emitted with. */
export interface ShellEventMessage {
  event: string;
  payload: unknown;
}

export interface ShellBridge {
  /** Sends a native command; resolves with its result or rejects with the shell's error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /**
   * Registers `handler` for the shell event `event` in this window; resolves, once the shell
   * has recorded it, with the action that stops listening. (Optional only so that stand-ins
   * for the bridge in tests need not provide it; the shell always does.)
   */
  listen?(event: string, handler: (message: ShellEventMessage) => void): Promise<() => Promise<void>>;
  /** Label of the window this page runs in ("main", "projection", "stage", …). */
  readonly windowLabel: string;
  /** API base address the shell was started with, when it overrides the built-in one. */
  readonly apiBaseUrl?: string;
}

export function shellBridge(): ShellBridge | undefined {
  return (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL] as ShellBridge | undefined;
}

export function isInShell(): boolean {
  return shellBridge() !== undefined;
}
