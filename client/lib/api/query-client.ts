import { QueryClient } from "@tanstack/react-query";

const FIVE_MINUTES = 5 * 60 * 1000;

/** The one shared query cache: answers fresh for 5 minutes, reads retried once, changes never. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: FIVE_MINUTES, retry: 1, refetchOnWindowFocus: false },
      mutations: { retry: false },
    },
  });
}
