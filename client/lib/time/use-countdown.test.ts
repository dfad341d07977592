import { act, renderHook } from "@testing-library/react";
import { useCountdown } from "./use-countdown";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function countdown(total: number | null, running = true) {
  const onExpire = vi.fn();
  const hook = renderHook(({ run }) => useCountdown(total, run, onExpire), {
    initialProps: { run: running },
  });
  return { ...hook, onExpire };
}

const tick = (seconds: number) => act(() => vi.advanceTimersByTime(seconds * 1000));

describe("useCountdown", () => {
  it("counts down one a second, stops at 0 and calls onExpire once", () => {
    const { result, onExpire } = countdown(3);
    expect(result.current).toBe(3);
    tick(1);
    expect(result.current).toBe(2);
    tick(2);
    expect(result.current).toBe(0);
    expect(onExpire).toHaveBeenCalledTimes(1);
    tick(5);
    expect(result.current).toBe(0);
    expect(onExpire).toHaveBeenCalledTimes(1);
  });

  it("holds while not running and goes on from where it stood", () => {
    const { result, rerender, onExpire } = countdown(5);
    tick(2);
    rerender({ run: false });
    tick(10);
    expect(result.current).toBe(3);
    rerender({ run: true });
    tick(1);
    expect(result.current).toBe(2);
    expect(onExpire).not.toHaveBeenCalled();
  });

  it("without a limit stays null and never expires", () => {
    const { result, onExpire } = countdown(null);
    tick(60);
    expect(result.current).toBeNull();
    expect(onExpire).not.toHaveBeenCalled();
  });

  it("a limit of 0 expires at once", () => {
    const { result, onExpire } = countdown(0);
    expect(result.current).toBe(0);
    expect(onExpire).toHaveBeenCalledTimes(1);
  });
});
