import { fileURLToPath } from "node:url";

export const repoRoot = fileURLToPath(new URL("../../", import.meta.url));
export const serverBinary = process.env.ORVANTA_SERVER_BIN ?? `${repoRoot}build/bin/orvanta-server`;
/** The browser edition, as the server hands it out (see the `orvanta` script's client build). */
export const clientDist = process.env.ORVANTA_E2E_CLIENT_DIR ?? `${repoRoot}client/dist-web`;
