import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type RunningDisplay, startVirtualDisplay } from "../harness/display";
import { type RunningShell, startShell, until } from "../harness/shell";

let display: RunningDisplay;
let shell: RunningShell;

beforeAll(async () => {
  display = await startVirtualDisplay(1920, 1080);
  shell = await startShell({ display: display.display });
  await shell.loaded("main");
});

afterAll(async () => {
  await shell?.stop();
  await display?.stop();
});

/** Waits until the page in window `label` has the bridge (a new page, not the blank one before it). */
const bridgeReady = (label: string) =>
  until(
    async () =>
      (await shell.run<boolean>(label, "return Boolean(window.__ORVANTA_SHELL__);")) ? true : undefined,
    `the bridge in ${label}`,
  );

const labels = async () => (await shell.windows()).map((w) => w.label);

/** Creates a window from the main window's page and waits for the shell's "created" signal. */
function createFromMain(label: string, options: Record<string, unknown>) {
  return shell.run<string>(
    "main",
    `const s = __ORVANTA_SHELL__;
     const label = ${JSON.stringify(label)};
     let settle;
     const signalled = new Promise((resolve) => (settle = resolve));
     const stops = [
       await s.listen("orvanta://window-created", (m) => m.payload.label === label && settle("created")),
       await s.listen("orvanta://window-error", (m) => m.payload.label === label && settle("error: " + m.payload.error)),
     ];
     try {
       await s.invoke("window:create", { label, options: ${JSON.stringify(options)} });
     } catch (error) {
       settle("refused: " + error.message);
     }
     const outcome = await signalled;
     for (const stop of stops) await stop();
     return outcome;`,
  );
}

describe("windows made by the client", () => {
  it("a window whose content is /worship/stage shows the client's route through the entry document", async () => {
    expect(
      await createFromMain("stage", {
        url: "/worship/stage",
        title: "Orvanta - Escenario",
        width: 1280,
        height: 800,
      }),
    ).toBe("created");
    await shell.loaded("stage");
    const page = await shell.run<{ path: string; title: string; label: string }>(
      "stage",
      `await new Promise((resolve) => {
         const check = () => (document.getElementById("root")?.childElementCount ? resolve() : setTimeout(check, 20));
         check();
       });
       return { path: location.pathname, title: document.title, label: __ORVANTA_SHELL__.windowLabel };`,
    );
    expect(page).toEqual({
      path: "/worship/stage",
      title: "Orvanta - Seminario digital cristiano",
      label: "stage",
    });
    expect((await shell.windows()).find((w) => w.label === "stage")).toMatchObject({
      title: "Orvanta - Escenario",
      width: 1280,
      height: 800,
      decorated: true,
    });
  });

  it("creating projection twice fails the second time; finding it and focusing it succeeds", async () => {
    const options = { url: "/worship/display", title: "Orvanta - Proyeccion", width: 800, height: 450 };
    expect(await createFromMain("projection", options)).toBe("created");
    expect(await createFromMain("projection", options)).toBe(
      "refused: Ya existe una ventana con la etiqueta «projection»",
    );
    expect(
      await shell.run(
        "main",
        `const s = __ORVANTA_SHELL__;
         const all = await s.invoke("window:get-all-windows");
         if (!all.includes("projection")) return "not found";
         await s.invoke("window:set-focus", { label: "projection" });
         return "focused";`,
      ),
    ).toBe("focused");
    expect((await labels()).filter((l) => l === "projection")).toHaveLength(1);
  });

  it("a window with a new label outside the set can call nothing and changes nothing", async () => {
    expect(await createFromMain("intruder", { url: "/", width: 640, height: 480 })).toBe("created");
    await shell.loaded("intruder");
    const before = await labels();
    const answers = await shell.run<string[]>(
      "intruder",
      `const s = __ORVANTA_SHELL__;
       const attempts = [
         () => s.invoke("app:version"),
         () => s.invoke("window:create", { label: "another" }),
         () => s.invoke("window:close"),
         () => s.invoke("window:set-focus", { label: "main" }),
         () => s.invoke("event:emit", { event: "orvanta://projection", payload: { type: "close" } }),
         () => s.listen("orvanta://projection", () => {}),
         () => s.invoke("process:exit", { code: 0 }),
       ];
       const out = [];
       for (const attempt of attempts) {
         try { await attempt(); out.push("accepted"); } catch (error) { out.push(error.message); }
       }
       return out;`,
    );
    expect(answers).toEqual(
      Array(7).fill("La ventana «intruder» no tiene permiso para usar comandos nativos"),
    );
    expect(await labels()).toEqual(before);
  });

  it("a window closes itself on request, and its label can be used again", async () => {
    void shell
      .run("projection", `await __ORVANTA_SHELL__.invoke("window:close"); return null;`)
      .catch(() => {});
    await until(
      async () => ((await labels()).includes("projection") ? undefined : true),
      "projection to close",
    );
    expect(await createFromMain("projection", { url: "/worship/display", width: 800, height: 450 })).toBe(
      "created",
    );
  });
});

describe("events between windows", () => {
  it("reach every listener in every window, the sender's included, in emission order", async () => {
    const listen = `window.__got = [];
      window.__stop = await __ORVANTA_SHELL__.listen("orvanta://projection", (m) => window.__got.push(m.payload.n));
      return null;`;
    for (const label of ["main", "stage", "projection"]) {
      await bridgeReady(label);
      await shell.run(label, listen);
    }
    // A second handler in one window gets its own copy.
    await shell.run(
      "projection",
      `window.__also = []; await __ORVANTA_SHELL__.listen("orvanta://projection", (m) => window.__also.push(m.payload.n)); return null;`,
    );

    await shell.run(
      "stage",
      `for (let n = 1; n <= 25; n++) await __ORVANTA_SHELL__.invoke("event:emit", { event: "orvanta://projection", payload: { n } });
       return null;`,
    );
    const expected = Array.from({ length: 25 }, (_, i) => i + 1);
    for (const label of ["main", "stage", "projection"]) {
      const got = await until(async () => {
        const list = await shell.run<number[]>(label, "return window.__got;");
        return list.length >= 25 ? list : undefined;
      }, `25 events in ${label}`);
      expect(got, label).toEqual(expected);
    }
    expect(await shell.run("projection", "return window.__also;")).toEqual(expected);

    // To one window only; then a stopped listener hears nothing more.
    await shell.run(
      "main",
      `await __ORVANTA_SHELL__.invoke("event:emit-to", { target: "stage", event: "orvanta://projection", payload: { n: 26 } }); return null;`,
    );
    await until(
      async () =>
        (await shell.run<number[]>("stage", "return window.__got;")).length === 26 ? true : undefined,
      "the targeted event",
    );
    await shell.run("main", "await window.__stop(); return null;");
    await shell.run(
      "stage",
      `await __ORVANTA_SHELL__.invoke("event:emit", { event: "orvanta://projection", payload: { n: 27 } }); return null;`,
    );
    await until(
      async () =>
        (await shell.run<number[]>("projection", "return window.__got;")).length === 26 ? true : undefined,
      "the last event",
    );
    expect(await shell.run<number[]>("main", "return window.__got;")).toEqual(expected);
    expect((await shell.run<number[]>("stage", "return window.__got;")).slice(-2)).toEqual([26, 27]);
  });
});
