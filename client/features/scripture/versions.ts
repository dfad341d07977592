import type { BibleVersion } from "./types";

export const DEFAULT_PRIMARY_VERSION = "rvr1960";
export const DEFAULT_PARALLEL_VERSION = "nvi";

/**
 * The version a reader starts with: the wanted default when the server offers it, otherwise
 * the server's version at `fallbackIndex` (first for reading, second for parallel reading),
 * so a server without the usual defaults still gives a working reader. With no list (not
 * loaded, or failed) the wanted default stands.
 */
export function startingVersion(
  versions: readonly BibleVersion[] | undefined,
  wanted: string,
  fallbackIndex: number,
): string {
  if (!versions || versions.length === 0 || versions.some((v) => v.id === wanted)) return wanted;
  return (versions[fallbackIndex] ?? versions[0])?.id ?? wanted;
}

/** The pill text: the version's abbreviation, or its id in upper case while unknown. */
export function versionLabel(versions: readonly BibleVersion[] | undefined, id: string): string {
  return versions?.find((v) => v.id === id)?.abbreviation ?? id.toUpperCase();
}
