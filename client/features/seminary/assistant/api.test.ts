import { type QueryClient, QueryObserver } from "@tanstack/react-query";
import { HttpResponse, http } from "msw";
import type { ApiClient } from "../../../lib/api/client";
import { createQueryClient } from "../../../lib/api/query-client";
import { apiServer, browserClient } from "../../../test-utils/app";
import { ORG, ORG_API } from "../testing";
import { conversationQuery, conversationsQuery, openingConversationsQuery, usageQuery } from "./api";

const server = apiServer();

interface Settling {
  subscribe(listener: (result: { status: string; error: Error | null }) => void): () => void;
}

/** The first result of `observer` that is no longer pending. */
function settled(observer: Settling) {
  return new Promise<{ status: string; error: Error | null }>((resolve) => {
    const stop = observer.subscribe((result) => {
      if (result.status === "pending") return;
      stop();
      resolve(result);
    });
  });
}

// The first read fails; a second one would succeed, so a retry would hide the failure.
const READS = [
  {
    name: "the general page's conversation list",
    path: "/ai/conversations",
    data: [],
    observe: (cache: QueryClient, api: ApiClient) => new QueryObserver(cache, conversationsQuery(api, ORG)),
  },
  {
    name: "the seminary page's conversation list",
    path: "/ai/conversations",
    data: [],
    observe: (cache: QueryClient, api: ApiClient) =>
      new QueryObserver(cache, openingConversationsQuery(api, ORG)),
  },
  {
    name: "a conversation",
    path: "/ai/conversations/c1",
    data: { id: "c1", title: "Sobre la gracia", messages: [] },
    observe: (cache: QueryClient, api: ApiClient) =>
      new QueryObserver(cache, conversationQuery(api, ORG, "c1")),
  },
  {
    name: "the usage",
    path: "/ai/usage",
    data: { used: 3, limit: 100, remaining: 97 },
    observe: (cache: QueryClient, api: ApiClient) => new QueryObserver(cache, usageQuery(api, ORG)),
  },
];

describe("the assistant's reads under the shared cache's defaults", () => {
  it.each(READS)("$name fails after one read, never retried", async ({ path, data, observe }) => {
    let reads = 0;
    server.use(
      http.get(`${ORG_API}${path}`, () => {
        reads += 1;
        return reads === 1
          ? HttpResponse.json({ error: "Fallo" }, { status: 500 })
          : HttpResponse.json({ data });
      }),
    );
    const result = await settled(observe(createQueryClient(), browserClient()));
    expect(result.status).toBe("error");
    expect(result.error?.message).toBe("Fallo");
    expect(reads).toBe(1);
  });
});
