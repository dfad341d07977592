// Initial JavaScript of the sign-in screen: every script the entry document loads up front
// (its module script and the chunks it preloads, following their static imports), gzipped.
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { clientDist } from "./client-served.mjs";

const html = await readFile(join(clientDist, "index.html"), "utf8");
const entries = [...html.matchAll(/<(?:script[^>]*src|link[^>]*rel="modulepreload"[^>]*href)="([^"]+\.js)"/g)].map(
  (match) => match[1],
);

const seen = new Set();
async function visit(path) {
  if (seen.has(path)) return;
  seen.add(path);
  const code = await readFile(join(clientDist, path), "utf8");
  // Static imports between chunks (`import … from "./x.js"` and bare `import "./x.js"`).
  for (const match of code.matchAll(/(?:^|[;\n}])\s*import\s*(?:[^"'()]*?from\s*)?["'](\.\/[^"']+\.js)["']/g)) {
    await visit(join("/assets", match[1]));
  }
}
for (const entry of entries) await visit(entry);

let raw = 0;
let gzip = 0;
for (const path of seen) {
  const bytes = await readFile(join(clientDist, path));
  raw += bytes.length;
  gzip += gzipSync(bytes, { level: 9 }).length;
  console.log(`  ${path}  ${(bytes.length / 1024).toFixed(1)} KiB`);
}
const css = [...html.matchAll(/<link[^>]*rel="stylesheet"[^>]*href="(\/assets\/[^"]+\.css)"/g)].map((m) => m[1]);
let cssGzip = 0;
for (const path of css) cssGzip += gzipSync(await readFile(join(clientDist, path)), { level: 9 }).length;

console.log(`initial JavaScript of /login: ${seen.size} file(s), ${(raw / 1024).toFixed(1)} KiB raw, ${(gzip / 1024).toFixed(1)} KiB gzip`);
console.log(`style sheet: ${(cssGzip / 1024).toFixed(1)} KiB gzip`);
