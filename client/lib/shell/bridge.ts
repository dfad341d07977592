import { type ShellBridge, shellBridge } from "./detect";

/** The bridge, or an error for callers that only make sense inside the shell. */
export function requireShell(): ShellBridge {
  const bridge = shellBridge();
  if (!bridge) throw new Error("Esta función solo está disponible en la aplicación de escritorio");
  return bridge;
}

/** Sends a native command; rejects outside the shell and with the shell's error text. */
export function invokeShell<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return requireShell().invoke(command, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}
