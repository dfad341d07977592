import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Shell journeys start their own X servers and the shell itself: one file at a time.
// Run from e2e/ with `npx vitest run --config shell/vitest.config.ts`.
export default defineConfig({
  test: {
    root: fileURLToPath(new URL(".", import.meta.url)),
    include: ["*.e2e.ts"],
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
