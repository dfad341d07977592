import { invokeShell, requireShell } from "./bridge";
import type { ShellEventMessage } from "./detect";

export type Unlisten = () => Promise<void>;

/**
 * The payload as the shell will carry it. A payload that JSON cannot represent (a function, a
 * symbol, `undefined`, a cycle, a BigInt) is refused here, before anything is sent.
 */
export function toJsonPayload(payload: unknown): unknown {
  let text: string | undefined;
  try {
    text = JSON.stringify(payload);
  } catch (error) {
    throw new TypeError(`El contenido del evento no se puede convertir a JSON: ${String(error)}`);
  }
  if (text === undefined) throw new TypeError("El contenido del evento no se puede convertir a JSON");
  return JSON.parse(text);
}

/** Sends `payload` to every listener of `event` in every window, this one included. */
export async function emitShellEvent(event: string, payload: unknown = null): Promise<void> {
  await invokeShell("event:emit", { event, payload: toJsonPayload(payload) });
}

/** Sends `payload` to the listeners of `event` in the window labelled `target` only. */
export async function emitShellEventTo(
  target: string,
  event: string,
  payload: unknown = null,
): Promise<void> {
  await invokeShell("event:emit-to", { target, event, payload: toJsonPayload(payload) });
}

/** Calls `handler` with each payload of `event`; resolves with the action that stops it. */
export async function listenShellEvent<T = unknown>(
  event: string,
  handler: (payload: T) => void,
): Promise<Unlisten> {
  const bridge = requireShell();
  if (!bridge.listen) throw new Error("El puente de la aplicación no admite eventos");
  return bridge.listen(event, (message: ShellEventMessage) => handler(message.payload as T));
}
