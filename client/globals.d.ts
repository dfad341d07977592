// Replaced at build time from the shared build settings (see build-settings.ts).
declare const __ORVANTA_API_URL__: string;
declare const __ORVANTA_SIGNING_KEY__: string;

// The WebAssembly WOFF2 codec used at build time to give the font a TrueType twin.
declare module "wawoff2" {
  export function decompress(data: Uint8Array): Promise<Uint8Array>;
}
