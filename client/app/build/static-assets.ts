// Files the entry document and the style sheet ask for by fixed address, made from installed
// packages and the application icons at build time rather than kept as copies in the repository.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";

const require = createRequire(import.meta.url);
const repoRoot = fileURLToPath(new URL("../../../", import.meta.url));

interface StaticAsset {
  fileName: string;
  contentType: string;
  read(): Promise<Uint8Array>;
}

// The Sora variable font (SIL Open Font License), its Latin subset: every Spanish letter and sign.
const soraWoff2 = () =>
  readFile(require.resolve("@fontsource-variable/sora/files/sora-latin-wght-normal.woff2"));

async function soraTtf(): Promise<Uint8Array> {
  const { decompress } = await import("wawoff2");
  return decompress(await soraWoff2());
}

export const STATIC_ASSETS: StaticAsset[] = [
  { fileName: "fonts/Sora-Variable.woff2", contentType: "font/woff2", read: soraWoff2 },
  { fileName: "fonts/Sora-Variable.ttf", contentType: "font/ttf", read: soraTtf },
  { fileName: "favicon.png", contentType: "image/png", read: () => readFile(`${repoRoot}icons/32x32.png`) },
  {
    fileName: "apple-touch-icon.png",
    contentType: "image/png",
    read: () => readFile(`${repoRoot}icons/128x128@2x.png`),
  },
];

export function staticAssets(): Plugin {
  return {
    name: "orvanta-static-assets",
    configureServer(server) {
      server.middlewares.use(async (request, response, next) => {
        const asset = STATIC_ASSETS.find((candidate) => request.url === `/${candidate.fileName}`);
        if (!asset) return next();
        try {
          response.setHeader("Content-Type", asset.contentType);
          response.end(await asset.read());
        } catch (error) {
          next(error);
        }
      });
    },
    async generateBundle() {
      for (const asset of STATIC_ASSETS) {
        this.emitFile({ type: "asset", fileName: asset.fileName, source: await asset.read() });
      }
    },
  };
}
