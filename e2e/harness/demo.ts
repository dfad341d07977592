import { spawn } from "node:child_process";
import { vi } from "vitest";
import { serverBinary } from "./paths";
import type { RunningServer } from "./server";

/** The password every demo account gets in the journeys. */
export const DEMO_PASSWORD = "demo-frame-2026";

/** Runs the server's demo seed into the data folder of a running server. */
export async function seedDemo(server: RunningServer, env: Record<string, string> = {}) {
  const child = spawn(serverBinary, ["seed-demo"], {
    env: {
      ...process.env,
      ORVANTA_DATA_DIR: server.dataDir,
      ORVANTA_DATABASE_URL: "",
      ORVANTA_DEMO_PASSWORD: DEMO_PASSWORD,
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const code = await new Promise<number | null>((resolve) => child.once("exit", resolve));
  if (code !== 0) throw new Error(`seed-demo failed (${code}):\n${output}`);
}

/**
 * A fresh server first imports its Bible texts in long write transactions; until then the Bible
 * calls answer 503 and a sign-up may wait past the database's lock timeout. Resolves once the
 * import has ended.
 */
export async function bibleImported(server: RunningServer): Promise<void> {
  await vi.waitFor(
    async () => {
      const response = await fetch(`${server.url}/api/bible/versions`);
      if (response.status === 503) throw new Error("the server is still importing its Bible texts");
    },
    { timeout: 120_000, interval: 500 },
  );
}
