import { afterEach, describe, expect, it, vi } from "vitest";
import {
  closeCurrentWindow,
  createShellWindow,
  emitShellEvent,
  findShellWindow,
  openExternalLink,
  SHELL_BRIDGE_GLOBAL,
  type ShellEventMessage,
  shellAppInfo,
  toJsonPayload,
  WINDOW_CREATED_EVENT,
  WINDOW_ERROR_EVENT,
} from "./index";

type Handler = (message: ShellEventMessage) => void;

/** A stand-in for the shell's bridge: records commands, answers from `answers`, keeps listeners. */
function installBridge(answers: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const calls: Array<[string, Record<string, unknown> | undefined]> = [];
  const listeners = new Map<string, Set<Handler>>();
  const bridge = {
    windowLabel: "main",
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      const answer = answers[command];
      return answer ? answer(args ?? {}) : null;
    }),
    listen: vi.fn(async (event: string, handler: Handler) => {
      const set = listeners.get(event) ?? new Set<Handler>();
      listeners.set(event, set);
      set.add(handler);
      return async () => {
        set.delete(handler);
      };
    }),
  };
  (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL] = bridge;
  const signal = (event: string, payload: unknown) => {
    for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
  };
  const listening = (event: string) => listeners.get(event)?.size ?? 0;
  return { bridge, calls, signal, listening };
}

afterEach(() => {
  delete (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL];
  vi.restoreAllMocks();
});

describe("event payloads", () => {
  const cycle: Record<string, unknown> = {};
  cycle.self = cycle;
  it.each([
    ["an object", { type: "slide", index: 2 }, true],
    ["null", null, true],
    ["text", "hola", true],
    ["a function", () => 1, false],
    ["undefined", undefined, false],
    ["a symbol", Symbol("x"), false],
    ["a cycle", cycle, false],
    ["a BigInt", BigInt(1), false],
  ])("%s", (_name, payload, accepted) => {
    if (accepted) expect(toJsonPayload(payload)).toEqual(payload);
    else expect(() => toJsonPayload(payload)).toThrow(TypeError);
  });

  it("refuses a payload JSON cannot carry before sending anything", async () => {
    const shell = installBridge();
    await expect(emitShellEvent("orvanta://projection", () => 1)).rejects.toThrow("JSON");
    expect(shell.calls).toEqual([]);
    await emitShellEvent("orvanta://projection", { type: "blackscreen", value: true });
    expect(shell.calls).toEqual([
      ["event:emit", { event: "orvanta://projection", payload: { type: "blackscreen", value: true } }],
    ]);
  });
});

describe("windows", () => {
  it("creates a window and settles when the shell signals that window, not another", async () => {
    const shell = installBridge({ "window:create": (args) => ({ label: args.label }) });
    const stage = await createShellWindow("stage", { url: "/worship/stage", width: 1280, height: 800 });
    expect(shell.calls[0]).toEqual([
      "window:create",
      { label: "stage", options: { url: "/worship/stage", width: 1280, height: 800 } },
    ]);
    let settled = false;
    void stage.created.then(() => {
      settled = true;
    });
    shell.signal(WINDOW_CREATED_EVENT, { label: "projection" });
    await Promise.resolve();
    expect(settled).toBe(false);
    shell.signal(WINDOW_CREATED_EVENT, { label: "stage" });
    await stage.created;
    await vi.waitFor(() => expect(shell.listening(WINDOW_CREATED_EVENT)).toBe(0));
  });

  it("passes on a creation error with its text", async () => {
    const shell = installBridge();
    const projection = await createShellWindow("projection");
    shell.signal(WINDOW_ERROR_EVENT, { label: "projection", error: "La ventana se cerró" });
    await expect(projection.created).rejects.toThrow("La ventana se cerró");
  });

  it("rejects at once when the shell refuses the label and stops listening", async () => {
    const shell = installBridge({
      "window:create": () => {
        throw new Error("Ya existe una ventana con la etiqueta «projection»");
      },
    });
    await expect(createShellWindow("projection")).rejects.toThrow("Ya existe");
    expect(shell.listening(WINDOW_CREATED_EVENT) + shell.listening(WINDOW_ERROR_EVENT)).toBe(0);
  });

  it("finds a window by label and drives it through its handle", async () => {
    const shell = installBridge({ "window:get-all-windows": () => ["main", "projection"] });
    expect(await findShellWindow("stage")).toBeNull();
    const projection = await findShellWindow("projection");
    await projection?.setPosition(1920, 0);
    await projection?.setSize(1920, 1080);
    await projection?.setFullscreen(true);
    await projection?.setFocus();
    expect(shell.calls.slice(2)).toEqual([
      ["window:set-position", { label: "projection", x: 1920, y: 0 }],
      ["window:set-size", { label: "projection", width: 1920, height: 1080 }],
      ["window:set-fullscreen", { label: "projection", fullscreen: true }],
      ["window:set-focus", { label: "projection" }],
    ]);
  });

  it("closes the current window in the shell and in a browser", async () => {
    const shell = installBridge();
    await closeCurrentWindow();
    expect(shell.calls).toEqual([["window:close", undefined]]);
    delete (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL];
    const close = vi.spyOn(window, "close").mockImplementation(() => {});
    await closeCurrentWindow();
    expect(close).toHaveBeenCalledOnce();
  });
});

describe("links and application information", () => {
  it.each(["file:///etc/passwd", "javascript:alert(1)", "orvanta://localhost/", "ftp://x"])(
    "refuses %s",
    async (url) => {
      const shell = installBridge();
      await expect(openExternalLink(url)).rejects.toThrow("http, https o mailto");
      expect(shell.calls).toEqual([]);
    },
  );

  it("opens web links through the shell, or a new tab in a browser", async () => {
    const shell = installBridge();
    await openExternalLink("https://orvanta.app/ayuda");
    expect(shell.calls).toEqual([["opener:open-url", { url: "https://orvanta.app/ayuda" }]]);
    delete (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL];
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    await openExternalLink("mailto:pastor@iglesia.org");
    expect(open).toHaveBeenCalledWith("mailto:pastor@iglesia.org", "_blank", "noopener,noreferrer");
  });

  it("reads the application's identity, and says so outside the shell", async () => {
    installBridge({
      "app:name": () => "Orvanta",
      "app:version": () => "1.0.3",
      "app:identifier": () => "com.orvantahub.desktop",
      "app:framework-version": () => "WebKitGTK 2.50.6",
    });
    expect(await shellAppInfo()).toEqual({
      name: "Orvanta",
      version: "1.0.3",
      identifier: "com.orvantahub.desktop",
      frameworkVersion: "WebKitGTK 2.50.6",
    });
    delete (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL];
    await expect(shellAppInfo()).rejects.toThrow("aplicación de escritorio");
  });
});
