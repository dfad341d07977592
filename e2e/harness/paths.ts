import { fileURLToPath } from "node:url";

export const repoRoot = fileURLToPath(new URL("../../", import.meta.url));
export const serverBinary = process.env.ORVANTA_SERVER_BIN ?? `${repoRoot}build/bin/orvanta-server`;
export const clientDist = `${repoRoot}client/dist`;
