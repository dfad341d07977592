import vectors from "../../../contract/vectors/request-signature.json";
import { EMPTY_BODY_TEXT, sha256Hex, signatureMessage, signRequest } from "./signature";

// What the API client signs of a vector's body: an upload's multipart form counts as no body.
function signedBodyText(vector: { body: string | null; contentType?: string }): string | undefined {
  if (vector.contentType?.startsWith("multipart/form-data")) return undefined;
  return vector.body ?? undefined;
}

describe("request signature", () => {
  describe.each(vectors.cases)("$name", (vector) => {
    const input = {
      timestamp: vector.timestamp,
      method: vector.method,
      path: vector.path,
      bodyText: signedBodyText(vector),
    };

    it("digests the body text", async () => {
      expect(await sha256Hex(input.bodyText ?? EMPTY_BODY_TEXT)).toBe(vector.bodyDigest);
    });

    it("builds the signed message", async () => {
      expect(await signatureMessage(input)).toBe(vector.message);
    });

    it("signs with the shared key", async () => {
      expect(await signRequest(vectors.key, input)).toBe(vector.signature);
    });
  });

  it("signs an absent body as the two-character JSON text, not as empty bytes", async () => {
    const base = { timestamp: "1", method: "GET", path: "/api/x" };
    const absent = await signRequest("k", { ...base, bodyText: undefined });
    expect(absent).toBe(await signRequest("k", { ...base, bodyText: '""' }));
    expect(absent).not.toBe(await signRequest("k", { ...base, bodyText: "" }));
  });

  it("upper-cases the method", async () => {
    const message = await signatureMessage({
      timestamp: "1",
      method: "patch",
      path: "/a?b=c",
      bodyText: "{}",
    });
    expect(message.startsWith("1.PATCH./a.")).toBe(true);
  });
});
