export type EventHandler = (data: unknown) => void;

/**
 * Handlers by event name, called in the order they subscribed. A name whose last handler
 * leaves is dropped, so the registry holds only names someone listens to.
 */
export class HandlerRegistry {
  private readonly handlers = new Map<string, Set<EventHandler>>();

  subscribe(event: string, handler: EventHandler): () => void {
    let set = this.handlers.get(event);
    if (!set) {
      set = new Set();
      this.handlers.set(event, set);
    }
    set.add(handler);
    return () => {
      const current = this.handlers.get(event);
      if (!current) return;
      current.delete(handler);
      if (current.size === 0) this.handlers.delete(event);
    };
  }

  /** Calls the handlers of `event` with `data`; a failing handler stops the rest for this event. */
  dispatch(event: string, data: unknown): void {
    const set = this.handlers.get(event);
    if (!set) return;
    for (const handler of [...set]) handler(data);
  }

  has(event: string): boolean {
    return this.handlers.has(event);
  }
}

/** Parses one incoming text as an envelope; anything else is ignored by the caller. */
export function parseEnvelope(text: unknown): { event: string; data: unknown } | null {
  if (typeof text !== "string") return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (value === null || typeof value !== "object") return null;
  const { event, data } = value as { event?: unknown; data?: unknown };
  return typeof event === "string" ? { event, data } : null;
}
