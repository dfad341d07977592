// Time from navigation to an interactive sign-in form in Chromium: the moment the form's
// submit button is in the document and enabled, measured in the page from navigation start.
// Every run uses a fresh browser context (no cache, no cookies). Prints median and spread.
import { chromium } from "playwright-core";
import { serveClient } from "./client-served.mjs";

const RUNS = Number(process.env.RUNS ?? 15);
const FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

const WATCH = () => {
  const check = () => {
    const button = document.querySelector('form button[type="submit"]');
    if (button && !button.disabled && window.__formReadyAt === undefined) {
      window.__formReadyAt = performance.now();
    }
  };
  new MutationObserver(check).observe(document, { subtree: true, childList: true, attributes: true });
};

const served = await serveClient();
const browser = await chromium.launch({
  executablePath: process.env.ORVANTA_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: FLAGS,
});
const times = [];
let scriptBytes = 0;
try {
  for (let run = 0; run <= RUNS; run += 1) {
    const context = await browser.newContext({ locale: "es-MX" });
    const page = await context.newPage();
    await page.addInitScript(WATCH);
    let bytes = 0;
    page.on("response", async (response) => {
      if (response.request().resourceType() === "script") {
        const sizes = await response.request().sizes().catch(() => null);
        bytes += sizes?.responseBodySize ?? 0;
      }
    });
    await page.goto(`${served.url}/login`);
    await page.waitForFunction(() => window.__formReadyAt !== undefined);
    const at = await page.evaluate(() => window.__formReadyAt);
    // The first run warms the server and the browser process; it is not counted.
    if (run > 0) times.push(at);
    scriptBytes = bytes;
    await context.close();
  }
} finally {
  await browser.close();
  await served.stop();
}

times.sort((a, b) => a - b);
const pick = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
console.log(`served by: ${served.kind}`);
console.log(`script bytes fetched by /login (as served): ${(scriptBytes / 1024).toFixed(1)} KiB`);
console.log(
  `navigation → interactive sign-in form, ${times.length} runs: median ${pick(0.5).toFixed(0)} ms, ` +
    `min ${times[0].toFixed(0)} ms, p90 ${pick(0.9).toFixed(0)} ms`,
);
