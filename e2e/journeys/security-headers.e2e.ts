import { expect, test } from "../harness/fixtures";

// The browser edition's pages carry the headers a site that takes passwords needs, and the
// client runs under its policy: a page that loads reports no violation.
test("the entry document carries the security headers", async ({ server, page }) => {
  const response = await page.goto(`${server.url}/login`);
  expect(response?.status()).toBe(200);
  const headers = response?.headers() ?? {};
  const host = new URL(server.url).host;
  const policy = headers["content-security-policy"] ?? "";
  for (const directive of [
    "default-src 'self'",
    `connect-src 'self' ws://${host} wss://${host}`,
    // Pictures an organization links from elsewhere; its stored ones come from this origin.
    "img-src 'self' https: blob: data:",
    "media-src 'self' blob: data:",
    "frame-src https://www.youtube-nocookie.com https://www.youtube.com",
    "frame-ancestors 'none'",
    "object-src 'none'",
    "base-uri 'self'",
  ])
    expect(policy).toContain(directive);
  expect(headers["x-content-type-options"]).toBe("nosniff");
  expect(headers["referrer-policy"]).toBe("strict-origin-when-cross-origin");
  expect(headers["permissions-policy"]).toMatch(/^microphone=\(self\), camera=\(\)/);
  // Served over plain HTTP on this machine: no HSTS.
  expect(headers["strict-transport-security"]).toBeUndefined();
});

test("the sign-in screen loads with no policy violation", async ({ server, page }) => {
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { __policyViolations: string[] }).__policyViolations = seen;
    document.addEventListener("securitypolicyviolation", (event) => {
      seen.push(`${event.effectiveDirective} ${event.blockedURI}`);
    });
  });
  await page.goto(`${server.url}/login`);
  await page.getByRole("button", { name: "Iniciar sesión" }).waitFor();
  await page.waitForLoadState("networkidle");
  const violations = await page.evaluate(
    () => (window as unknown as { __policyViolations: string[] }).__policyViolations,
  );
  expect(violations).toEqual([]);
});
