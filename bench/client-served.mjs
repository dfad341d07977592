// Serves the built client for the client benchmarks: the real API server when its binary is
// there (ORVANTA_SERVER_BIN or build/bin/orvanta-server), else a plain static server with the
// same fallback to the entry document.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = fileURLToPath(new URL("../", import.meta.url));
export const clientDist = join(repoRoot, "client/dist-web");

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".png": "image/png",
  ".woff2": "font/woff2",
  ".ttf": "font/ttf",
};

async function startStatic() {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    let file = join(clientDist, path);
    if (!existsSync(file) || path === "/") file = join(clientDist, "index.html");
    if (request.url.startsWith("/api/")) {
      response.writeHead(404, { "Content-Type": "application/json" }).end('{"error":"No encontrado"}');
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
    response.end(await readFile(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}`, kind: "static file server", stop: async () => server.close() };
}

async function startApiServer(binary) {
  const dataDir = await mkdtemp(join(tmpdir(), "orvanta-bench-"));
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      ORVANTA_ADDRESS: "127.0.0.1",
      ORVANTA_PORT: "0",
      ORVANTA_DATA_DIR: dataDir,
      ORVANTA_CLIENT_DIR: clientDist,
      ORVANTA_DATABASE_URL: "",
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  const url = await new Promise((resolve, reject) => {
    const onData = (chunk) => {
      output += chunk;
      const match = /listening on (http:\/\/\S+)/.exec(output);
      if (match) resolve(match[1]);
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", onData);
    child.once("exit", (code) => reject(new Error(`server exited with ${code}:\n${output}`)));
  });
  return {
    url,
    kind: "API server",
    stop: async () => {
      child.kill("SIGTERM");
      await new Promise((resolve) => child.once("exit", resolve));
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}

export async function serveClient() {
  if (!existsSync(join(clientDist, "index.html"))) {
    throw new Error("client/dist-web is missing: build the client first (./orvanta test builds it)");
  }
  const binary = process.env.ORVANTA_SERVER_BIN ?? join(repoRoot, "build/bin/orvanta-server");
  return existsSync(binary) ? startApiServer(binary) : startStatic();
}
