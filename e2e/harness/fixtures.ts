import type { Browser, Page } from "playwright-core";
import { test as base } from "vitest";
import { launchBrowser } from "./browser";
import { type RunningServer, startServer } from "./server";

interface Fixtures {
  server: RunningServer;
  browser: Browser;
  page: Page;
}

/** Reports each Content-Security-Policy violation of the page to the journey. */
function watchPolicyViolations() {
  document.addEventListener("securitypolicyviolation", (event) => {
    const report = (window as unknown as { __orvantaPolicyViolation: (text: string) => void })
      .__orvantaPolicyViolation;
    report(
      `${event.effectiveDirective} refused ${event.blockedURI || "inline content"} on ${document.location.href}`,
    );
  });
}

/**
 * `test` with a real server and Chromium per journey file, and a fresh browser context
 * (no cookies, no storage) per test. Everything started here is stopped here. A page that
 * breaks the content security policy fails its journey.
 */
export const test = base.extend<Fixtures>({
  server: [
    // biome-ignore lint/correctness/noEmptyPattern: vitest fixtures take their dependencies by destructuring
    async ({}, use) => {
      const server = await startServer();
      try {
        await use(server);
      } finally {
        await server.stop();
      }
    },
    { scope: "file" },
  ],
  browser: [
    // biome-ignore lint/correctness/noEmptyPattern: as above
    async ({}, use) => {
      const browser = await launchBrowser();
      try {
        await use(browser);
      } finally {
        await browser.close();
      }
    },
    { scope: "file" },
  ],
  page: async ({ browser }, use) => {
    const context = await browser.newContext({ locale: "es-MX" });
    const violations: string[] = [];
    await context.exposeFunction("__orvantaPolicyViolation", (text: string) => violations.push(text));
    await context.addInitScript(watchPolicyViolations);
    try {
      await use(await context.newPage());
    } finally {
      await context.close();
    }
    if (violations.length > 0)
      throw new Error(`content security policy violations:\n${violations.join("\n")}`);
  },
});

export { expect } from "vitest";
