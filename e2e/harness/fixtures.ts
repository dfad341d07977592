import type { Browser, Page } from "playwright-core";
import { test as base } from "vitest";
import { launchBrowser } from "./browser";
import { type RunningServer, startServer } from "./server";

interface Fixtures {
  server: RunningServer;
  browser: Browser;
  page: Page;
}

/**
 * `test` with a real server and Chromium per journey file, and a fresh browser context
 * (no cookies, no storage) per test. Everything started here is stopped here.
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
    try {
      await use(await context.newPage());
    } finally {
      await context.close();
    }
  },
});

export { expect } from "vitest";
