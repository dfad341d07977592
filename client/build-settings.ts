// Values fixed when the client is built. They come from the environment that the
// project's `orvanta` script prepares, so the client, the shell and the server share them.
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
