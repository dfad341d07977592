import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type RunningDisplay, startTwoMonitorDisplay } from "../harness/display";
import { type RunningShell, startShell, until } from "../harness/shell";

let display: RunningDisplay;
let shell: RunningShell;

beforeAll(async () => {
  display = await startTwoMonitorDisplay();
  shell = await startShell({ display: display.display });
  await shell.loaded("main");
});

afterAll(async () => {
  await shell?.stop();
  await display?.stop();
});

const windowState = async (label: string) => (await shell.windows()).find((w) => w.label === label);

describe("two monitors", () => {
  it("lists both monitors with their positions, the primary first", async () => {
    const monitors = await shell.run<Array<Record<string, unknown>>>(
      "main",
      `return await __ORVANTA_SHELL__.invoke("window:available-monitors");`,
    );
    expect(monitors).toEqual([
      {
        name: "DUMMY0",
        scaleFactor: 1,
        position: { x: 0, y: 0 },
        size: { width: 1920, height: 1080 },
        workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } },
      },
      {
        name: "DUMMY1",
        scaleFactor: 1,
        position: { x: 1920, y: 0 },
        size: { width: 1920, height: 1080 },
        workArea: { position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 } },
      },
    ]);
  });

  it("a window created at the second monitor's origin and set full screen lands on it", async () => {
    await shell.run(
      "main",
      `await __ORVANTA_SHELL__.invoke("window:create", { label: "projection", options: {
         url: "/worship/display", title: "Orvanta - Proyeccion", x: 1920, y: 0, width: 1920, height: 1080,
         fullscreen: true, decorations: false, alwaysOnTop: true } });
       return null;`,
    );
    const projection = await until(async () => {
      const w = await windowState("projection");
      return w?.x === 1920 && w.width === 1920 ? w : undefined;
    }, "the projection window on the second monitor");
    expect(projection).toMatchObject({
      x: 1920,
      y: 0,
      width: 1920,
      height: 1080,
      decorated: false,
      keepAbove: true,
      title: "Orvanta - Proyeccion",
      monitor: { x: 1920, y: 0, width: 1920, height: 1080 },
    });
  });

  it("an ordinary window moved to the second monitor and set full screen covers it", async () => {
    await shell.run(
      "main",
      `const s = __ORVANTA_SHELL__;
       await s.invoke("window:create", { label: "stage", options: { url: "/worship/stage", width: 1280, height: 800 } });
       await s.invoke("window:set-position", { label: "stage", x: 1920, y: 0 });
       await s.invoke("window:set-size", { label: "stage", width: 1920, height: 1080 });
       await s.invoke("window:set-fullscreen", { label: "stage", fullscreen: true });
       return null;`,
    );
    const stage = await until(async () => {
      const w = await windowState("stage");
      return w?.monitor.x === 1920 && w.width === 1920 && w.height === 1080 ? w : undefined;
    }, "the stage window on the second monitor");
    expect(stage).toMatchObject({ x: 1920, y: 0, monitor: { x: 1920, y: 0 } });
    // The main window stays where it was, centred on the first monitor.
    expect(await windowState("main")).toMatchObject({ monitor: { x: 0, y: 0 }, width: 1280 });
  });
});
