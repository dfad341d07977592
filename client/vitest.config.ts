import { defineConfig } from "vitest/config";
import { buildSettings, importAliases } from "./app/build/settings";

export default defineConfig({
  define: buildSettings({ ORVANTA_API_URL: "http://api.test", ORVANTA_SIGNING_KEY: "test-signing-key" }),
  resolve: { alias: importAliases },
  test: {
    environment: "jsdom",
    globals: true,
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
    setupFiles: ["./test-setup.ts"],
  },
});
