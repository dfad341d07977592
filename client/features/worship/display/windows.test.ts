import { afterEach, describe, expect, it, vi } from "vitest";
import type { CreatedShellWindow, ShellMonitor, ShellWindow } from "../../../lib/shell";
import {
  browserScreens,
  listMonitors,
  openDisplayWindow,
  openStageWindow,
  preselectedScreen,
  type ScreenInfo,
  screensOfMonitors,
  type WindowService,
} from "./windows";

const monitor = (
  name: string | null,
  x: number,
  width: number,
  height: number,
  scaleFactor = 1,
): ShellMonitor => ({
  name,
  scaleFactor,
  position: { x, y: 0 },
  size: { width, height },
  workArea: { position: { x, y: 0 }, size: { width, height } },
});

function handle(label: string, calls: string[]): ShellWindow {
  return {
    label,
    setPosition: async (x, y) => void calls.push(`position ${x},${y}`),
    setSize: async (w, h) => void calls.push(`size ${w}x${h}`),
    setFullscreen: async (on) => void calls.push(`fullscreen ${on}`),
    setFocus: async () => void calls.push("focus"),
  };
}

function service(existing: string[], creation: Promise<void> = Promise.resolve()) {
  const calls: string[] = [];
  const created: { label: string; options: unknown }[] = [];
  const windows: WindowService = {
    find: async (label) => (existing.includes(label) ? handle(label, calls) : null),
    create: async (label, options) => {
      created.push({ label, options });
      return { ...handle(label, calls), created: creation } as CreatedShellWindow;
    },
    monitors: async () => [],
  };
  return { windows, calls, created };
}

afterEach(() => vi.restoreAllMocks());

describe("the shell's monitors", () => {
  it("become screens in the units windows are placed in", () => {
    expect(
      screensOfMonitors([monitor("Integrada", 0, 2880, 1800, 2), monitor(null, 2880, 3840, 2160, 2)]),
    ).toEqual([
      {
        id: "screen-0",
        label: "Integrada",
        width: 1440,
        height: 900,
        left: 0,
        top: 0,
        isPrimary: true,
        isInternal: true,
      },
      {
        id: "screen-1",
        label: "Pantalla 2",
        width: 1920,
        height: 1080,
        left: 1440,
        top: 0,
        isPrimary: false,
        isInternal: false,
      },
    ]);
  });

  it("give no screens when the shell cannot list them", async () => {
    const { windows } = service([]);
    windows.monitors = () => Promise.reject(new Error("sin monitores"));
    expect(await listMonitors(true, windows)).toEqual([]);
  });

  it.each([
    [["interna", "externa"], "externa"],
    [["interna"], "interna"],
    [[], undefined],
  ])("the picker starts on the first external of %o", (labels, expected) => {
    const screens = labels.map((label, i) => ({ id: label, label, isInternal: i === 0 }) as ScreenInfo);
    expect(preselectedScreen(screens)?.label).toBe(expected);
  });
});

describe("the browser's screens", () => {
  it("come from its multi-screen details, or stand in as one", async () => {
    const win = {
      screen: { width: 1366, height: 768 },
      getScreenDetails: async () => ({
        screens: [
          { label: "", width: 1920, height: 1080, left: -1920, top: 0, isPrimary: false, isInternal: false },
        ],
      }),
    } as unknown as Window;
    expect(await browserScreens(win)).toEqual([
      {
        id: "screen-0",
        label: "Pantalla 1",
        width: 1920,
        height: 1080,
        left: -1920,
        top: 0,
        isPrimary: false,
        isInternal: false,
      },
    ]);
    const refused = {
      ...win,
      getScreenDetails: () => Promise.reject(new Error("denegado")),
    } as unknown as Window;
    expect(await browserScreens(refused)).toEqual([
      {
        id: "screen-0",
        label: "Pantalla principal",
        width: 1366,
        height: 768,
        left: 0,
        top: 0,
        isPrimary: true,
        isInternal: true,
      },
    ]);
  });
});

describe("opening the display window", () => {
  const box = { left: 1440, top: 0, width: 1920, height: 1080 };

  it("creates it full screen on the monitor and waits for it", async () => {
    const { windows, created } = service([]);
    await openDisplayWindow(box, true, windows);
    expect(created).toEqual([
      {
        label: "projection",
        options: {
          url: "/worship/display",
          title: "Orvanta - Proyeccion",
          fullscreen: true,
          decorations: false,
          alwaysOnTop: true,
          x: 1440,
          y: 0,
          width: 1920,
          height: 1080,
        },
      },
    ]);
  });

  it("fails when the shell reports the window could not be made", async () => {
    const { windows } = service([], Promise.reject(new Error("sin ventana")));
    await expect(openDisplayWindow(undefined, true, windows)).rejects.toThrow("sin ventana");
  });

  it("moves an open one to the monitor, full screen again, and focuses it", async () => {
    const { windows, calls, created } = service(["projection"]);
    await openDisplayWindow(box, true, windows);
    await openDisplayWindow(undefined, true, windows);
    expect(created).toEqual([]);
    expect(calls).toEqual(["position 1440,0", "size 1920x1080", "fullscreen true", "focus", "focus"]);
  });

  it("opens a pop-up in a browser, and fails when it is refused", async () => {
    const focus = vi.fn();
    const open = vi
      .spyOn(window, "open")
      .mockReturnValueOnce({ focus } as unknown as Window)
      .mockReturnValueOnce(null);
    await openDisplayWindow(undefined, false);
    expect(open).toHaveBeenCalledWith("/worship/display", "orvanta-projection");
    expect(focus).toHaveBeenCalledOnce();
    await expect(openStageWindow(false)).rejects.toThrow();
    expect(open).toHaveBeenLastCalledWith("/worship/stage", "orvanta-stage");
  });
});

describe("opening the stage window", () => {
  it("creates an ordinary window once, and focuses it after", async () => {
    const { windows, created, calls } = service([]);
    await openStageWindow(true, windows);
    expect(created[0]).toEqual({
      label: "stage",
      options: {
        url: "/worship/stage",
        title: "Orvanta - Escenario",
        width: 1280,
        height: 800,
        fullscreen: false,
        decorations: true,
        alwaysOnTop: false,
      },
    });
    const open = service(["stage"]);
    await openStageWindow(true, open.windows);
    expect(open.calls).toEqual(["focus"]);
    expect(calls).toEqual([]);
  });
});
