// Generic helpers of the screen tests: recording what the fake server received, and holding an
// answer back until the test lets it go.
import { http } from "msw";
import type { SetupServer } from "msw/node";
import { API } from "./app";

/** A request the fake server received: method, path and JSON body (if any). */
export interface Received {
  method: string;
  path: string;
  body: unknown;
}

/** Records every request to the given method and path pattern, answering with `answer`. */
export function record(
  server: SetupServer,
  method: "post" | "put" | "patch" | "delete",
  path: string,
  answer: () => Response | Promise<Response>,
): Received[] {
  const received: Received[] = [];
  server.use(
    http[method](`${API}${path}`, async ({ request }) => {
      const text = await request.text();
      received.push({
        method: request.method,
        path: new URL(request.url).pathname,
        body: text ? JSON.parse(text) : undefined,
      });
      return answer();
    }),
  );
  return received;
}

/** A promise a test resolves when it chooses, to hold an answer back. */
export function deferred() {
  let release: () => void = () => {};
  const promise = new Promise<void>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}
