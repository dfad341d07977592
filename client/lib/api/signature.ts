// Request signing shared with the server: HMAC-SHA-256 over "timestamp.METHOD.path.sha256(body)".
// Everything here is pure (Web Crypto only) so the server's vectors can check it directly.

const encoder = new TextEncoder();

function toHex(buffer: ArrayBuffer): string {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

export async function sha256Hex(text: string): Promise<string> {
  return toHex(await crypto.subtle.digest("SHA-256", encoder.encode(text)));
}

export async function hmacSha256Hex(key: string, message: string): Promise<string> {
  const cryptoKey = await crypto.subtle.importKey(
    "raw",
    encoder.encode(key),
    { name: "HMAC", hash: "SHA-256" },
    false,
    ["sign"],
  );
  return toHex(await crypto.subtle.sign("HMAC", cryptoKey, encoder.encode(message)));
}

/** The JSON text of an empty string: what a request without a body is signed as. */
export const EMPTY_BODY_TEXT = '""';

export interface SignatureInput {
  timestamp: string;
  method: string;
  /** The request path; anything from the first "?" on is left out of the signature. */
  path: string;
  /** The exact JSON text sent, or undefined when the request has no JSON body. */
  bodyText: string | undefined;
}

export async function signatureMessage(input: SignatureInput): Promise<string> {
  const path = input.path.split("?", 1)[0] ?? "";
  const digest = await sha256Hex(input.bodyText ?? EMPTY_BODY_TEXT);
  return [input.timestamp, input.method.toUpperCase(), path, digest].join(".");
}

export async function signRequest(key: string, input: SignatureInput): Promise<string> {
  return hmacSha256Hex(key, await signatureMessage(input));
}
