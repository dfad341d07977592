import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { buildSettings, CONTRACT_DIR, importAliases, readBuildSettings } from "./app/build/settings";
import { staticAssets } from "./app/build/static-assets";

const here = fileURLToPath(new URL(".", import.meta.url));
// The browser edition calls its own origin; in development that origin is this server, so the
// API paths are passed on to the API server the build settings name.
const devApiTarget = readBuildSettings(process.env).apiBaseUrl || "http://127.0.0.1:8787";

export default defineConfig({
  root: `${here}assets`,
  publicDir: `${here}assets/public`,
  plugins: [react(), tailwindcss(), staticAssets()],
  define: buildSettings(process.env),
  resolve: { alias: importAliases },
  build: {
    outDir: `${here}dist`,
    emptyOutDir: true,
  },
  server: {
    port: 1420,
    strictPort: true,
    fs: { allow: [here, CONTRACT_DIR] },
    proxy: { "/api": { target: devApiTarget, ws: true } },
  },
});
