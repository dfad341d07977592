import { invokeShell } from "./bridge";
import { isInShell } from "./detect";

export interface ShellAppInfo {
  name: string;
  version: string;
  identifier: string;
  frameworkVersion: string;
}

export async function shellAppInfo(): Promise<ShellAppInfo> {
  const [name, version, identifier, frameworkVersion] = await Promise.all([
    invokeShell<string>("app:name"),
    invokeShell<string>("app:version"),
    invokeShell<string>("app:identifier"),
    invokeShell<string>("app:framework-version"),
  ]);
  return { name, version, identifier, frameworkVersion };
}

const OPENABLE = /^(https?:\/\/[^/\s]|mailto:\S)/i;

/**
 * Opens a web or mail link in the system's handler (in a browser, a new tab). Other kinds of
 * links are refused on both sides.
 */
export async function openExternalLink(url: string): Promise<void> {
  if (!OPENABLE.test(url)) throw new Error("Solo se pueden abrir enlaces http, https o mailto");
  if (isInShell()) {
    await invokeShell("opener:open-url", { url });
    return;
  }
  window.open(url, "_blank", "noopener,noreferrer");
}

/** Ends the program and starts it again. */
export async function restartApp(): Promise<void> {
  await invokeShell("process:restart");
}

/** Ends the program with `code`. */
export async function exitApp(code = 0): Promise<void> {
  await invokeShell("process:exit", { code });
}
