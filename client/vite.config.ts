import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { buildSettings } from "./build-settings";
import { staticAssets } from "./static-assets";

const here = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: `${here}assets`,
  publicDir: `${here}assets/public`,
  plugins: [react(), tailwindcss(), staticAssets()],
  define: buildSettings(process.env),
  build: {
    outDir: `${here}dist`,
    emptyOutDir: true,
  },
  server: {
    port: 1420,
    strictPort: true,
    fs: { allow: [here] },
  },
});
