// The legal documents are in the shell's file table: each opens in the main window as its own
// page, under the application's origin and its security policy.
import { afterAll, beforeAll, expect, it } from "vitest";
import { type RunningDisplay, startVirtualDisplay } from "../harness/display";
import { LEGAL_PAGES } from "../harness/legal-pages";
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

it("opens each legal page from the file table", async () => {
  for (const [path, heading] of LEGAL_PAGES) {
    await shell.run("main", `location.href = ${JSON.stringify(path)}; return null;`);
    const page = await until(
      async () =>
        shell
          .run<{ path: string; heading: string; title: string; root: boolean; font: string } | null>(
            "main",
            `if (location.pathname !== ${JSON.stringify(path)} || document.readyState !== "complete") return null;
             return { path: location.pathname, heading: document.querySelector("h1")?.textContent ?? "",
                      title: document.title, root: Boolean(document.getElementById("root")),
                      font: getComputedStyle(document.body).fontFamily };`,
          )
          .then((value) => value ?? undefined)
          .catch(() => undefined),
      path,
    );
    expect(page).toEqual({
      path,
      heading,
      title: `${heading} - Orvanta`,
      root: false,
      font: expect.stringContaining("Sora"),
    });
  }
  expect(shell.output()).not.toMatch(/Refused to|Content Security Policy/);
});
