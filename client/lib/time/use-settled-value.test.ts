import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useSettledValue } from "./use-settled-value";

describe("a value that settles", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("comes after the wait, and every change restarts it", () => {
    const { result, rerender } = renderHook(({ value }) => useSettledValue(value, 300), {
      initialProps: { value: "" },
    });
    expect(result.current).toBeUndefined();
    act(() => vi.advanceTimersByTime(300));
    expect(result.current).toBe("");

    rerender({ value: "s" });
    act(() => vi.advanceTimersByTime(200));
    rerender({ value: "sa" });
    act(() => vi.advanceTimersByTime(200));
    expect(result.current).toBe("");
    act(() => vi.advanceTimersByTime(100));
    expect(result.current).toBe("sa");
  });
});
