import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// The shell benchmarks run as one long vitest file so that they can use the e2e harness.
export default defineConfig({
  test: {
    root: fileURLToPath(new URL(".", import.meta.url)),
    include: ["shell-*.bench-run.ts"],
    fileParallelism: false,
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
