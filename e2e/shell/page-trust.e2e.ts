// Only the application's own pages get the bridge: a page of any other origin, even one that
// reached a window's main frame, sees no bridge, is refused media and reaches no command; the
// main frame does not leave the application; and the application's pages load under the
// content security policy the shell sends with them.
import type { IncomingMessage } from "node:http";
import { type AddressInfo, createServer } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type RunningDisplay, startVirtualDisplay } from "../harness/display";
import { type LoopbackHttps, startLoopbackHttps } from "../harness/loopback-https";
import { type RunningShell, startShell, until } from "../harness/shell";

const APP = "orvanta://localhost";

let display: RunningDisplay;
let foreign: LoopbackHttps;
let shell: RunningShell;
let closedPort: number;
const requested: string[] = [];

// The foreign page records, from its own script, that it ran.
const FOREIGN_PAGE = `<!doctype html><html lang="en"><head><title>foreign</title></head><body>
<script>fetch("/ran?" + encodeURIComponent(location.pathname));</script></body></html>`;

beforeAll(async () => {
  // A loopback port nothing listens on: taken, then given back.
  const probe = createServer();
  await new Promise<void>((resolve) => probe.listen(0, "127.0.0.1", resolve));
  closedPort = (probe.address() as AddressInfo).port;
  await new Promise((resolve) => probe.close(resolve));
  display = await startVirtualDisplay(1920, 1080);
  foreign = await startLoopbackHttps((request: IncomingMessage, response) => {
    requested.push(request.url ?? "");
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end(FOREIGN_PAGE);
  });
  shell = await startShell({
    display: display.display,
    env: {
      ORVANTA_API_URL: "http://127.0.0.1:45679",
      ORVANTA_TEST_TRUSTED_CERTIFICATE: foreign.certificateFile,
      ORVANTA_TEST_TRUSTED_HOST: "127.0.0.1",
      ORVANTA_TEST_LET_THROUGH: `${foreign.origin}/let-through`,
      ORVANTA_TEST_FAKE_MEDIA: "1",
    },
  });
  await shell.loaded("main");
});

afterAll(async () => {
  await shell?.stop();
  await foreign?.stop();
  await display?.stop();
});

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
/** The main window's address, or undefined while its page is being replaced. */
const address = () => shell.run<string>("main", "return location.href;").catch(() => undefined);
const labels = async () => (await shell.windows()).map((w) => w.label);
const refusedLines = () =>
  shell
    .output()
    .split("\n")
    .filter((line) => /Content Security Policy|Refused to/.test(line));

/** Asks for a microphone and answers "granted" or the error's name. */
const ASK_MEDIA = `try {
  const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
  stream.getTracks().forEach((track) => track.stop());
  return "granted";
} catch (error) { return error.name; }`;

describe("the application's own page", () => {
  it("loads under the security policy with no violation, and the policy is in force", async () => {
    await until(
      async () =>
        (await shell.run<number>("main", "return document.getElementById('root')?.childElementCount ?? 0"))
          ? true
          : undefined,
      "the client mounted",
    );
    const seen = await shell.run<{
      headers: Record<string, string | null>;
      violations: string[];
      font: boolean;
    }>(
      "main",
      `const violations = [];
       document.addEventListener("securitypolicyviolation", (e) => violations.push(e.effectiveDirective + " " + e.blockedURI));
       const response = await fetch("/");
       const headers = Object.fromEntries(["content-security-policy", "x-content-type-options", "referrer-policy"]
         .map((name) => [name, response.headers.get(name)]));
       // The built-in monospace face is among the client's own files.
       const font = (await document.fonts.load("16px 'JetBrains Mono'")).length > 0;
       // The sign-in and sign-up screens, as a user opens them.
       for (const path of ["/login", "/register", "/login"]) {
         history.pushState(null, "", path);
         dispatchEvent(new PopStateEvent("popstate"));
         await new Promise((resolve) => setTimeout(resolve, 300));
       }
       return { headers, violations, font };`,
    );
    expect(seen.violations).toEqual([]);
    expect(refusedLines()).toEqual([]);
    expect(seen.font).toBe(true);
    expect(seen.headers["x-content-type-options"]).toBe("nosniff");
    expect(seen.headers["referrer-policy"]).toBe("strict-origin-when-cross-origin");
    const policy = seen.headers["content-security-policy"] ?? "";
    for (const directive of [
      "default-src 'self'",
      "frame-ancestors 'none'",
      "object-src 'none'",
      "base-uri 'self'",
      "frame-src https://www.youtube-nocookie.com https://www.youtube.com",
    ])
      expect(policy).toContain(directive);
    // Its pages talk to the API server on another origin: that address and its WebSocket form;
    // stored pictures and videos come from there too, and linked pictures from any https address.
    expect(policy).toContain("connect-src 'self' http://127.0.0.1:45679 ws://127.0.0.1:45679");
    expect(policy).toContain("img-src 'self' http://127.0.0.1:45679 https: blob: data:");
    expect(policy).toContain("media-src 'self' http://127.0.0.1:45679 blob: data:");

    // Loads the policy does not allow are refused before they leave; a picture at an https
    // address and one on the API server are not.
    const refused = await shell.run<string[]>(
      "main",
      `const violations = [];
       document.addEventListener("securitypolicyviolation", (e) => violations.push(e.effectiveDirective));
       new Image().src = ${JSON.stringify(`${foreign.origin}/linked.png`)};
       new Image().src = "http://127.0.0.1:45679/stored.png";
       new Image().src = ${JSON.stringify(`http://127.0.0.1:${closedPort}/image.png`)};
       await fetch(${JSON.stringify(`${foreign.origin}/data`)}).catch(() => null);
       await new Promise((resolve) => setTimeout(resolve, 300));
       return violations.sort();`,
    );
    expect(refused).toEqual(["connect-src", "img-src"]);
    await until(async () => (requested.includes("/linked.png") ? true : undefined), "the linked picture");
    expect(requested).toEqual(["/linked.png"]);
  });

  it("is granted the microphone", async () => {
    expect(await shell.run("main", ASK_MEDIA)).toBe("granted");
  });
});

/**
 * Runs `statement` in the main window as the page itself would, with no user action. The control
 * channel's scripts count as user gestures and WebKit carries a gesture into timers of up to one
 * second, so the statement runs from a longer timer; the wait covers the load it may start.
 */
const onItsOwn = async (statement: string) => {
  await shell.run("main", `setTimeout(() => { ${statement} }, 1100); return null;`);
  await sleep(2500);
};

describe("the main frame", () => {
  it.each([
    ["a foreign page", () => `location.href = ${JSON.stringify(`${foreign.origin}/elsewhere`)}`],
    ["an unreachable address", () => `location.href = "https://127.0.0.1:${closedPort}/"`],
    [
      "a document it makes itself",
      () =>
        `location.href = ${JSON.stringify(
          `data:text/html,<script>fetch(${JSON.stringify(`${foreign.origin}/ran?data`)})</script>`,
        )}`,
    ],
    ["a new window", () => `window.open(${JSON.stringify(`${foreign.origin}/popup`)})`],
  ])("stays on the application when the page on its own goes to %s", async (_name, statement) => {
    // A listener of the page, to see that the page keeps its bridge and its listeners.
    await shell.run(
      "main",
      `window.__probes = [];
       window.__stopProbing = await __ORVANTA_SHELL__.listen("trust:probe", ({ payload }) => window.__probes.push(payload));
       return null;`,
    );
    await onItsOwn(statement());
    expect(await address()).toMatch(new RegExp(`^${APP}/`));
    expect(await labels()).toEqual(["main"]);
    expect(requested.filter((path) => path.startsWith("/ran"))).toEqual([]);
    expect(shell.linksOpened()).toEqual([]);
    const probes = await shell.run(
      "main",
      `await __ORVANTA_SHELL__.invoke("event:emit", { event: "trust:probe", payload: 1 });
       await new Promise((resolve) => setTimeout(resolve, 200));
       await window.__stopProbing();
       return window.__probes;`,
    );
    expect(probes).toEqual([1]);
  });

  it("hands the links the user follows elsewhere to the system and stays", async () => {
    // The control channel's scripts count as the user's gesture.
    const followed = `${foreign.origin}/followed`;
    const inNewWindow = `${foreign.origin}/followed-in-a-new-window`;
    await shell.run("main", `location.href = ${JSON.stringify(followed)}; return null;`);
    await shell.run(
      "main",
      `const link = Object.assign(document.createElement("a"), { href: ${JSON.stringify(inNewWindow)}, target: "_blank" });
       document.body.append(link);
       link.click();
       link.remove();
       return null;`,
    );
    await shell.run("main", `location.href = "mailto:pastor@iglesia.org"; return null;`);
    await until(async () => (shell.linksOpened().length === 3 ? true : undefined), "the three links");
    expect(shell.linksOpened()).toEqual([
      { window: "main", url: followed },
      { window: "main", url: inNewWindow },
      { window: "main", url: "mailto:pastor@iglesia.org" },
    ]);
    await sleep(500);
    expect(await address()).toMatch(new RegExp(`^${APP}/`));
    expect(await labels()).toEqual(["main"]);
    expect(requested.filter((path) => path.startsWith("/followed"))).toEqual([]);
  });
});

describe("a foreign page that reached the main frame", () => {
  it("sees no bridge, gets no media and its commands reach nothing", async () => {
    const target = `${foreign.origin}/let-through`;
    await onItsOwn(`location.href = ${JSON.stringify(target)}`);
    await until(async () => ((await address()) === target ? true : undefined), "the foreign page");
    await until(async () => (requested.includes("/ran?%2Flet-through") ? true : undefined), "its script");

    const seen = await shell.run<{ bridge: string; command: string; media: string }>(
      "main",
      `const handler = window.webkit?.messageHandlers?.orvanta;
       let command = "no handler";
       if (handler) {
         try {
           await handler.postMessage(JSON.stringify({ token: "0".repeat(32), cmd: "window:create",
             args: { label: "stage", options: { url: "/worship/stage" } } }));
           command = "accepted";
         } catch (error) { command = String(error?.message ?? error); }
       }
       const media = await (async () => { ${ASK_MEDIA} })();
       return { bridge: typeof window.__ORVANTA_SHELL__, command, media };`,
    );
    expect(seen).toEqual({
      bridge: "undefined",
      command: expect.stringMatching(/^(no handler|Esta página no puede usar comandos nativos)$/),
      media: "NotAllowedError",
    });
    await sleep(500);
    expect(await labels()).toEqual(["main"]);

    // Back on the application's page, the bridge is there again.
    await shell.run("main", `location.href = "${APP}/"; return null;`);
    await until(
      async () =>
        (await shell.run<boolean>("main", "return Boolean(window.__ORVANTA_SHELL__);").catch(() => false))
          ? true
          : undefined,
      "the bridge again",
    );
  });
});
