import { defineConfig } from "vitest/config";
import { buildSettings } from "./build-settings";

export default defineConfig({
  define: buildSettings({ ORVANTA_API_URL: "http://api.test", ORVANTA_SIGNING_KEY: "test-signing-key" }),
  test: {
    environment: "jsdom",
    globals: true,
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
    setupFiles: ["./test-setup.ts"],
  },
});
