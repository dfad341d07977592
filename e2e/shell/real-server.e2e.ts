// The desktop program against the real API server, which requires the request signature:
// signing in, a session restored after a restart from its stored token, and a realtime event.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ANA, carlosWritesToAna, DEMO_PASSWORD, seedDemo, unreadInTheChurch } from "../harness/demo";
import { type RunningDisplay, startVirtualDisplay } from "../harness/display";
import { type RunningServer, startServer } from "../harness/server";
import { type RunningShell, startShell, until } from "../harness/shell";

let display: RunningDisplay;
let server: RunningServer;
let shell: RunningShell;

beforeAll(async () => {
  // The shell's client is built with the key the `orvanta` script hands to every build; the server
  // gets the same one and refuses the program's unsigned calls.
  if (!process.env.ORVANTA_SIGNING_KEY)
    throw new Error("ORVANTA_SIGNING_KEY is not set (run through ./orvanta)");
  display = await startVirtualDisplay(1920, 1080);
  server = await startServer({ ORVANTA_REQUIRE_SIGNATURE: "1" });
  await seedDemo(server);
});

afterAll(async () => {
  await shell?.stop();
  await server?.stop();
  await display?.stop();
});

const openShell = async (dataHome?: string) => {
  shell = await startShell({ display: display.display, env: { ORVANTA_API_URL: server.url }, dataHome });
  await shell.loaded("main");
};

/** The main window's path once the page has settled there, or undefined. */
const pathIs = (path: string) => async () =>
  (await shell.run<string>("main", "return location.pathname;").catch(() => "")) === path ? true : undefined;

/** Resolves once the server has logged a line matching `pattern` since `from` (its log's length then). */
const logged = (pattern: RegExp, what: string, from = 0) =>
  until(async () => (pattern.test(server.output().slice(from)) ? true : undefined), what);

/** The main navigation's chat entry as text ("Chat" and the unread count), or undefined. */
const chatEntry = () =>
  shell
    .run<string | null>(
      "main",
      `const nav = document.querySelector('nav[aria-label="Navegación principal"]');
       const link = [...(nav?.querySelectorAll("a") ?? [])].find((a) => a.textContent.startsWith("Chat"));
       return link ? link.textContent : null;`,
    )
    .then((text) => text ?? undefined);

describe("the desktop program against the real server", () => {
  it("signs in with signed calls the server accepts", async () => {
    // An unsigned call from the shell's origin is refused: the server does require the signature.
    const unsigned = await fetch(`${server.url}/api/auth/login`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        Origin: "orvanta://localhost",
        "X-Client-Type": "desktop",
      },
      body: JSON.stringify({ email: ANA, password: DEMO_PASSWORD }),
    });
    expect(unsigned.status).toBe(403);

    await openShell();
    await until(
      async () =>
        (await shell.run<boolean>(
          "main",
          "return Boolean(document.querySelector('form input[type=password]'));",
        ))
          ? true
          : undefined,
      "the sign-in form",
    );
    await shell.run(
      "main",
      `const field = (name) => [...document.querySelectorAll("label")].find((l) => l.textContent.trim() === name).control;
       const type = (input, value) => {
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
         input.dispatchEvent(new Event("input", { bubbles: true }));
       };
       type(field("Correo electrónico"), ${JSON.stringify(ANA)});
       type(field("Contraseña"), ${JSON.stringify(DEMO_PASSWORD)});
       [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Iniciar sesión").click();
       return null;`,
    );
    await until(pathIs("/dashboard"), "the dashboard after signing in");
    // From the shell's origin, where the unsigned call above was refused: the program signed it.
    await logged(/access \S+ POST \/api\/auth\/login 200 /, "the accepted sign-in");
  });

  it("finds the session again after quitting and starting again", async () => {
    const dataHome = shell.dataHome;
    await shell.stop({ keepData: true });
    const before = server.output().length;
    await openShell(dataHome);
    await until(pathIs("/dashboard"), "the dashboard without signing in");
    // Restored from the stored token through the server, not merely shown (the dashboard may
    // show before the server's answer is logged).
    await logged(/access \S+ (POST \/api\/auth\/refresh|GET \/api\/auth\/me) 200 /, "the restore", before);
    expect(
      await shell.run("main", "return document.querySelector('form input[type=password]') === null;"),
    ).toBe(true);
  });

  it("shows another user's new message on the unread badge", async () => {
    // The badge first settles on what the server counts (the demo church has unread messages);
    // reading it earlier could catch the zero shown before the first count arrives.
    const badge = (count: number) => (count === 0 ? "Chat" : `Chat${count}`);
    const count = await unreadInTheChurch(server.url, ANA);
    await until(
      async () => ((await chatEntry()) === badge(count) ? true : undefined),
      `the badge at ${count}`,
    );
    await carlosWritesToAna(server.url, "¿Nos vemos el domingo?");
    await until(
      async () => ((await chatEntry()) === badge(count + 1) ? true : undefined),
      `the badge at ${count + 1}`,
    );
  });
});
