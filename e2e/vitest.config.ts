import { defineConfig } from "vitest/config";

// Journeys drive a real browser against the real server: one file at a time, generous timeouts.
export default defineConfig({
  test: {
    include: ["journeys/**/*.e2e.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
