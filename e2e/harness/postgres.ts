import { execFile } from "node:child_process";
import { mkdtemp } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { repoRoot } from "./paths";

const run = promisify(execFile);
const CLUSTER = `${repoRoot}server/tests/scripts/postgres-cluster.sh`;

export interface RunningPostgres {
  /** postgresql://… of the cluster's database. */
  url: string;
  stop(): Promise<void>;
}

/** A throw-away PostgreSQL cluster (the server tests' script); a failure to start is an error. */
export async function startPostgres(): Promise<RunningPostgres> {
  const folder = await mkdtemp(join(tmpdir(), "orvanta-e2e-pg-"));
  const { stdout } = await run(CLUSTER, ["start", folder]);
  return {
    url: stdout.trim(),
    stop: async () => {
      await run(CLUSTER, ["stop", folder]);
    },
  };
}
