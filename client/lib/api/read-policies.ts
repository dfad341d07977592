// Named read policies: spread one into a query's options, so a screen's reading behaviour is
// chosen by name rather than spelled out as cache timings each time.
//
// The rule for retries: the shared cache retries a failed read once, unless a screen's behaviour
// says nothing is retried, or the read has a side effect (the quiz read opens the learner's timed
// window). Then the query takes `noRetry`: the read happens once and its failure shows at once.

/**
 * Load afresh on every opening: the answer is read once while a screen shows it, never read
 * again behind its back, and dropped as soon as nothing shows it, so the next opening reads
 * again and shows its loading state meanwhile.
 */
export const loadAfreshOnEveryOpening = { staleTime: Number.POSITIVE_INFINITY, gcTime: 0 } as const;

/** No retry: a failed read is final. */
export const noRetry = { retry: false } as const;
