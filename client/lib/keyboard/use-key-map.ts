import { useEffect, useRef } from "react";

/** What a key does: by the event's `key` (" " for the space bar). */
export type KeyMap = Readonly<Record<string, () => void>>;

/** Whether the event comes from a place where keys type or choose: a field, a text area, a list. */
export function fromField(event: KeyboardEvent): boolean {
  const target = event.target;
  if (!(target instanceof HTMLElement)) return false;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    target.isContentEditable
  );
}

/**
 * Runs the window's key presses through `keys` while `enabled`: a key in the map runs its action
 * and loses its default; other keys, and those `skip` turns away, are left alone.
 */
export function useKeyMap(
  keys: KeyMap,
  { enabled = true, skip }: { enabled?: boolean; skip?: (event: KeyboardEvent) => boolean } = {},
) {
  const latest = useRef({ keys, skip });
  latest.current = { keys, skip };
  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const { keys: map, skip: turnAway } = latest.current;
      const action = Object.hasOwn(map, event.key) ? map[event.key] : undefined;
      if (!action || turnAway?.(event)) return;
      event.preventDefault();
      action();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [enabled]);
}
