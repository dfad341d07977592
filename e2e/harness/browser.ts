import { type Browser, chromium } from "playwright-core";

const CHROMIUM = process.env.ORVANTA_CHROMIUM ?? "/usr/bin/chromium";

// The machine has no network beyond loopback: these flags keep Chromium from calling out.
const FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** Launches Debian's Chromium headless; Playwright gives every launch a fresh profile. */
export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
}
