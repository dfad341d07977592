// Values fixed when the client is built. They come from the environment that the
// project's `orvanta` script prepares, so the client, the shell and the server share them.
import { fileURLToPath } from "node:url";

export interface BuildSettings {
  apiBaseUrl: string;
  signingKey: string;
}

export function readBuildSettings(env: Record<string, string | undefined>): BuildSettings {
  return {
    apiBaseUrl: env.ORVANTA_API_URL ?? "",
    signingKey: env.ORVANTA_SIGNING_KEY ?? "",
  };
}

export function buildSettings(env: Record<string, string | undefined>): Record<string, string> {
  const settings = readBuildSettings(env);
  return {
    __ORVANTA_API_URL__: JSON.stringify(settings.apiBaseUrl),
    __ORVANTA_SIGNING_KEY__: JSON.stringify(settings.signingKey),
  };
}

/** The catalogues the client and the server both read, beside client/; imported as `@contract/…`. */
export const CONTRACT_DIR = fileURLToPath(new URL("../../../contract", import.meta.url));

/** Import aliases shared by the build and the tests (tsconfig.json names the same ones for the checker). */
export const importAliases: Record<string, string> = { "@contract": CONTRACT_DIR };
