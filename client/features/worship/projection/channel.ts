import { emitShellEvent, isInShell, listenShellEvent, type Unlisten } from "../../../lib/shell";
import type { ProjectionMessage } from "./messages";

/** The shell's event between the windows of the program. */
export const PROJECTION_EVENT = "orvanta://projection";
/** The broadcast channel between tabs of one origin, outside the shell. */
export const PROJECTION_BROADCAST = "orvanta-projection";

/** Carries projection messages between the operator's window and the display and stage windows. */
export interface ProjectionChannel {
  post(message: ProjectionMessage): void;
  /** The one handler of what arrives, unchecked: receivers read it with readProjectionMessage. */
  onMessage(handler: (payload: unknown) => void): void;
  close(): void;
}

/** The shell's event service, as the channel uses it. */
export interface ShellEvents {
  emit(event: string, payload: unknown): Promise<void>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
}

const SHELL_EVENTS: ShellEvents = { emit: emitShellEvent, listen: listenShellEvent };

/**
 * The channel over the shell's events. It is ready once the shell has recorded its listener;
 * messages posted before then wait, and every message goes out in posting order.
 */
export function shellProjectionChannel(events: ShellEvents = SHELL_EVENTS): ProjectionChannel {
  let handler: ((payload: unknown) => void) | null = null;
  let closed = false;
  const listening = events.listen(PROJECTION_EVENT, (payload) => handler?.(payload));
  let sending: Promise<unknown> = listening;
  return {
    post(message) {
      // After a failed emit the next messages still go; the failure itself surfaces unhandled.
      const send = () => events.emit(PROJECTION_EVENT, message);
      sending = sending.then(send, send);
    },
    onMessage(next) {
      handler = next;
    },
    close() {
      if (closed) return;
      closed = true;
      handler = null;
      void listening.then((unlisten) => unlisten());
    },
  };
}

/** The channel between tabs of one origin, for the client running in a plain browser. */
export function broadcastProjectionChannel(
  open: (name: string) => BroadcastChannel = (name) => new BroadcastChannel(name),
): ProjectionChannel {
  const channel = open(PROJECTION_BROADCAST);
  return {
    post(message) {
      try {
        channel.postMessage(message);
      } catch {
        // A closed or broken channel has no one to tell: projection simply goes on without it.
      }
    },
    onMessage(handler) {
      channel.onmessage = (event: MessageEvent) => handler(event.data);
    },
    close() {
      channel.close();
    },
  };
}

/** The shell's channel inside the desktop program, the browser's outside it. */
export function openProjectionChannel(): ProjectionChannel {
  return isInShell() ? shellProjectionChannel() : broadcastProjectionChannel();
}
