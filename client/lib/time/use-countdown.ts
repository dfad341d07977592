import { useEffect, useRef, useState } from "react";

/**
 * Seconds left of `totalSeconds` (null: no limit), one less every second while `running`, never
 * below 0. `onExpire` runs once, the first time 0 is reached.
 */
export function useCountdown(
  totalSeconds: number | null,
  running: boolean,
  onExpire: () => void,
): number | null {
  const [remaining, setRemaining] = useState(totalSeconds);
  const onExpireRef = useRef(onExpire);
  onExpireRef.current = onExpire;
  const expired = useRef(false);
  const ticking = running && remaining !== null && remaining > 0;

  useEffect(() => {
    if (!ticking) return;
    const timer = setInterval(() => {
      setRemaining((left) => (left === null ? left : Math.max(0, left - 1)));
    }, 1000);
    return () => clearInterval(timer);
  }, [ticking]);

  useEffect(() => {
    if (remaining !== 0 || expired.current) return;
    expired.current = true;
    onExpireRef.current();
  }, [remaining]);

  return remaining;
}
