// The WebAssembly WOFF2 codec used at build time to give the font a TrueType twin.
declare module "wawoff2" {
  export function decompress(data: Uint8Array): Promise<Uint8Array>;
}
