import { render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SHELL_BRIDGE_GLOBAL } from "../shell/detect";

// Each test loads the module afresh: the check runs once per page load.
async function loadModule() {
  vi.resetModules();
  return import("./index");
}

function installBridge(invoke: (command: string) => Promise<unknown>) {
  const bridge = { windowLabel: "main", invoke: vi.fn(invoke) };
  (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL] = bridge;
  return bridge;
}

describe("startUpdateCheck", () => {
  beforeEach(() => {
    vi.spyOn(window, "confirm").mockReturnValue(false);
  });
  afterEach(() => {
    delete (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL];
    vi.restoreAllMocks();
  });

  it("does nothing outside the shell", async () => {
    const { startUpdateCheck } = await loadModule();
    await expect(startUpdateCheck()).resolves.toBe("outside-shell");
    expect(window.confirm).not.toHaveBeenCalled();
  });

  it("asks through the page's confirmation box, once per window start", async () => {
    const bridge = installBridge(async () => ({ rid: 1, version: "1.0.4", currentVersion: "1.0.3" }));
    const { startUpdateCheck, UpdateCheck } = await loadModule();
    const { rerender } = render(<UpdateCheck />);
    rerender(<UpdateCheck />);
    await expect(startUpdateCheck()).resolves.toBe("declined");
    expect(bridge.invoke).toHaveBeenCalledTimes(1);
    expect(window.confirm).toHaveBeenCalledTimes(1);
    expect(window.confirm).toHaveBeenCalledWith(expect.stringContaining("(1.0.4)"));

    // The next start of a window asks again.
    const next = await loadModule();
    await expect(next.startUpdateCheck()).resolves.toBe("declined");
    expect(window.confirm).toHaveBeenCalledTimes(2);
  });
});
