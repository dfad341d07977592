import { useEffect, useState } from "react";

/**
 * The value once it has stayed unchanged for `delayMs`: undefined until it first has, then the
 * last settled value while a newer one waits out its delay. Each change restarts the wait.
 */
export function useSettledValue<T>(value: T, delayMs: number): T | undefined {
  const [settled, setSettled] = useState<{ value: T } | undefined>(undefined);
  useEffect(() => {
    const timer = setTimeout(() => setSettled({ value }), delayMs);
    return () => clearTimeout(timer);
  }, [value, delayMs]);
  return settled?.value;
}
