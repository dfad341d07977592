import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type RunningDisplay, startVirtualDisplay } from "../harness/display";
import { type RunningShell, startShell, until } from "../harness/shell";

let display: RunningDisplay;
let shell: RunningShell;
// A stand-in API server that records the Origin of each request and allows the shell's origin.
// The shell is given its address, as a user's settings would: its pages may reach only that API
// server under the content security policy.
let api: Server;
let apiUrl: string;
const origins: Array<string | undefined> = [];

beforeAll(async () => {
  api = createServer((request, response) => {
    origins.push(request.headers.origin);
    response.writeHead(200, {
      "Access-Control-Allow-Origin": "orvanta://localhost",
      "Access-Control-Allow-Headers": "Authorization, Content-Type",
      "Content-Type": "application/json",
    });
    response.end(request.method === "OPTIONS" ? "" : JSON.stringify({ status: "ok" }));
  });
  await new Promise<void>((resolve) => api.listen(0, "127.0.0.1", resolve));
  apiUrl = `http://127.0.0.1:${(api.address() as AddressInfo).port}`;
  display = await startVirtualDisplay(1920, 1080);
  shell = await startShell({ display: display.display, env: { ORVANTA_API_URL: apiUrl } });
  await shell.loaded("main");
});

afterAll(async () => {
  await shell?.stop();
  await display?.stop();
  if (api) await new Promise((resolve) => api.close(resolve));
});

const mainWindow = async () => (await shell.windows()).find((w) => w.label === "main");

describe("the main window", () => {
  it("opens centred at 1280 × 800 with its title and the client mounted", async () => {
    expect(await mainWindow()).toMatchObject({
      title: "Orvanta",
      x: (1920 - 1280) / 2,
      y: (1080 - 800) / 2,
      width: 1280,
      height: 800,
      decorated: true,
      visible: true,
    });
    const page = await shell.run<{ title: string; mounted: boolean; label: string; api: string }>(
      "main",
      `await new Promise((resolve) => {
         const check = () => (document.getElementById("root")?.childElementCount ? resolve() : setTimeout(check, 20));
         check();
       });
       return { title: document.title, mounted: true, label: __ORVANTA_SHELL__.windowLabel,
                api: __ORVANTA_SHELL__.apiBaseUrl };`,
    );
    expect(page).toEqual({
      title: "Orvanta - Seminario digital cristiano",
      mounted: true,
      label: "main",
      api: apiUrl,
    });
  });

  it("cannot be made smaller than 1024 × 600, by the user or by a command", async () => {
    await shell.resize("main", 800, 500);
    await until(async () => {
      const w = await mainWindow();
      return w && w.width === 1024 && w.height === 600 ? w : undefined;
    }, "the minimum size");
    await shell.resize("main", 1400, 900);
    await until(async () => ((await mainWindow())?.width === 1400 ? true : undefined), "growing again");
    await shell.run(
      "main",
      `await __ORVANTA_SHELL__.invoke("window:set-size", { label: "main", width: 300, height: 200 })`,
    );
    const clamped = await until(async () => {
      const w = await mainWindow();
      return w && w.width !== 1400 ? w : undefined;
    }, "the command's resize");
    expect([clamped.width, clamped.height]).toEqual([1024, 600]);
  });

  it.each([
    ["accepted", "accept", true],
    ["declined", "cancel", false],
  ] as const)("asks the page's confirmation natively and answers %s", async (_name, action, answer) => {
    // The page waits on the question, so this call only settles once it is answered.
    const asked = shell.run(
      "main",
      `window.__answer = "pending"; setTimeout(() => { window.__answer = confirm("¿Eliminar la canción «Sublime gracia»?"); }); return null;`,
    );
    const question = await until(async () => (await shell.dialog("main")) ?? undefined, "the question");
    expect(question).toEqual({ text: "¿Eliminar la canción «Sublime gracia»?", title: "Orvanta" });
    await shell.dialog("main", action);
    await asked;
    expect(await shell.run("main", "return window.__answer;")).toBe(answer);
    expect(await shell.dialog("main")).toBeNull();
  });

  it("refuses bad input with a clear error and keeps working", async () => {
    const errors = await shell.run<string[]>(
      "main",
      `const s = __ORVANTA_SHELL__;
       const attempts = [
         () => s.invoke("window:set-size", { label: "main", width: "big", height: 600 }),
         () => s.invoke("window:create", {}),
         () => s.invoke("no:such-command"),
         () => s.invoke("event:emit", { event: "x", payload: 1n }),
         () => s.invoke("opener:open-url", { url: "file:///etc/passwd" }),
       ];
       const out = [];
       for (const attempt of attempts) {
         try { await attempt(); out.push("accepted"); } catch (error) { out.push(error.message); }
       }
       return out;`,
    );
    expect(errors[0]).toBe("El argumento «width» debe ser un número");
    expect(errors[1]).toBe("Falta el argumento «label»");
    expect(errors[2]).toBe("Comando desconocido: «no:such-command»");
    expect(errors[3]).toMatch(/JSON/);
    expect(errors[4]).toBe("Solo se pueden abrir enlaces http, https, mailto o tel");
    expect(await shell.run("main", `return await __ORVANTA_SHELL__.invoke("app:version")`)).toBe("1.0.3");
  });
});

describe("reaching an API server", () => {
  it("the page's requests carry the shell's own origin and pass CORS", async () => {
    origins.length = 0;
    const answer = await shell.run(
      "main",
      `const response = await fetch(${JSON.stringify(`${apiUrl}/api/health`)}, { headers: { Authorization: "Bearer x" } });
       return [location.origin, await response.json()];`,
    );
    expect(answer).toEqual(["orvanta://localhost", { status: "ok" }]);
    expect(origins.length).toBeGreaterThan(0);
    expect(new Set(origins)).toEqual(new Set(["orvanta://localhost"]));
  });
});

describe("web-view storage", () => {
  it("keeps the saved session across a restart; without the address override none is exposed", async () => {
    await shell.run(
      "main",
      `localStorage.setItem("orvanta_access_token", "token-que-sobrevive"); return null;`,
    );
    const dataHome = shell.dataHome;
    await shell.stop({ keepData: true });
    expect(await shell.exited).toBe(0);
    shell = await startShell({ display: display.display, dataHome });
    await shell.loaded("main");
    expect(
      await shell.run(
        "main",
        `return [localStorage.getItem("orvanta_access_token"), "apiBaseUrl" in __ORVANTA_SHELL__ && __ORVANTA_SHELL__.apiBaseUrl === undefined];`,
      ),
    ).toEqual(["token-que-sobrevive", true]);
  });
});
