import AxeBuilder from "@axe-core/playwright";
import type { Page } from "playwright-core";

/** WCAG 2.1 levels A and AA: every screen must pass them. */
const WCAG_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

interface Exception {
  rule: string;
  /** Elements inside this selector are exempt from `rule`. */
  within: string;
  reason: string;
}

/**
 * The only findings we accept, each with its reason. Only colour pairs the product's own tables
 * fix belong here; the colours of `ui/` and of the screens are ours to choose and must pass.
 */
export const ACCESSIBILITY_EXCEPTIONS: readonly Exception[] = [
  {
    rule: "color-contrast",
    // Light text on amber 500 for the apocalyptic book; in the dark theme, which reverses the
    // greys, light text on amber 400 for the poetic books and dark text on stone 500 for Acts.
    within: ["Apocalipsis", "Job", "Salmos", "Proverbios", "Eclesiastes", "Cantares", "Hechos"]
      .map((book) => `button[title="${book}"]`)
      .join(", "),
    reason: "Bible book tiles: each category's tile colours come from the fixed category table",
  },
  {
    rule: "color-contrast",
    within: "[data-waiting-text]",
    reason:
      "Projection windows: their waiting text is faint by design (white at 30 % on the display's black, amber at 40 % on the stage's green), so it never competes with what is projected",
  },
];

async function isExempt(page: Page, rule: string, target: readonly unknown[]): Promise<boolean> {
  const candidates = ACCESSIBILITY_EXCEPTIONS.filter((exception) => exception.rule === rule);
  // Exceptions name elements of the page itself, not of embedded frames.
  if (candidates.length === 0 || target.length !== 1 || typeof target[0] !== "string") return false;
  return page.evaluate(
    ([selector, withins]) => {
      const element = document.querySelector(selector);
      return element !== null && withins.some((within) => element.closest(within) !== null);
    },
    [target[0], candidates.map((exception) => exception.within)] as const,
  );
}

/**
 * Scans the page as it stands against WCAG 2.1 A/AA and throws one error listing every finding
 * (rule, element, message). Call it once the screen has settled: its data shown, no spinner.
 * `screen` names the screen in the error.
 */
export async function expectAccessible(page: Page, screen: string): Promise<void> {
  const results = await new AxeBuilder({ page }).withTags(WCAG_TAGS).analyze();
  const findings: string[] = [];
  for (const violation of results.violations) {
    for (const node of violation.nodes) {
      if (await isExempt(page, violation.id, node.target)) continue;
      const target = node.target.map(String).join(" >>> ");
      const message = node.failureSummary?.replaceAll("\n", " ") ?? violation.help;
      findings.push(`- ${violation.id}: ${target}\n  ${node.html}\n  ${message}`);
    }
  }
  if (findings.length > 0) {
    throw new Error(`"${screen}" fails WCAG 2.1 A/AA (${page.url()}):\n${findings.join("\n")}`);
  }
}

/** The stored appearance the client reads at start; the same key and shape as its own. */
const APPEARANCE_KEY = "orvanta-appearance";

/**
 * Checks the screen as it stands, then once more in the dark theme with the large font size:
 * the appearance is stored, the page reloaded, `settled` awaited, and the stored appearance put
 * back (and reloaded, `settled` again) afterwards.
 */
export async function expectAccessibleInEveryAppearance(
  page: Page,
  screen: string,
  settled: () => Promise<unknown>,
): Promise<void> {
  await expectAccessible(page, screen);
  const previous = await page.evaluate((key) => window.localStorage.getItem(key), APPEARANCE_KEY);
  const store = (value: string | null) =>
    page.evaluate(
      ([key, text]) =>
        text === null ? window.localStorage.removeItem(key) : window.localStorage.setItem(key, text),
      [APPEARANCE_KEY, value] as const,
    );
  await store(JSON.stringify({ theme: "dark", fontSize: "large" }));
  await page.reload();
  await settled();
  await expectAccessible(page, `${screen} (dark theme, large font)`);
  await store(previous);
  await page.reload();
  await settled();
}
