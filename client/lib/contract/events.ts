// Names of the realtime channel's events, each written once here so code refers to it by a typed
// name; contract.test.ts checks that the shared catalogue lists exactly these.
export const REALTIME_EVENTS = {
  /** A chat message was posted in a conversation the user takes part in. */
  messageNew: "message:new",
} as const;
