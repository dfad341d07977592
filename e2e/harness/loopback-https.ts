import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import type { RequestListener } from "node:http";
import { createServer } from "node:https";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

export interface LoopbackHttps {
  /** "https://127.0.0.1:PORT" */
  origin: string;
  /** The certificate (PEM file) a client must trust for 127.0.0.1. */
  certificateFile: string;
  stop(): Promise<void>;
}

/** An HTTPS server on 127.0.0.1 with a throw-away self-signed certificate. */
export async function startLoopbackHttps(handler: RequestListener): Promise<LoopbackHttps> {
  const folder = await mkdtemp(join(tmpdir(), "orvanta-https-"));
  const certificateFile = join(folder, "cert.pem");
  const keyFile = join(folder, "key.pem");
  await run("openssl", [
    "req",
    "-x509",
    "-newkey",
    "ec",
    "-pkeyopt",
    "ec_paramgen_curve:prime256v1",
    "-nodes",
    "-days",
    "1",
    "-subj",
    "/CN=127.0.0.1",
    "-addext",
    "subjectAltName=IP:127.0.0.1",
    "-keyout",
    keyFile,
    "-out",
    certificateFile,
  ]);
  const server = createServer(
    { cert: await readFile(certificateFile), key: await readFile(keyFile) },
    handler,
  );
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    origin: `https://127.0.0.1:${(server.address() as AddressInfo).port}`,
    certificateFile,
    stop: async () => {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      await rm(folder, { recursive: true, force: true });
    },
  };
}
