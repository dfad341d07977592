// Names of the realtime channel's events, each written once here so code refers to it by a typed
// name; contract.test.ts checks that the shared catalogue lists exactly these.
export const REALTIME_EVENTS = {
  /** A chat message was posted in a conversation the user takes part in. */
  messageNew: "message:new",
  messageEdited: "message:edited",
  messageDeleted: "message:deleted",
  messagePinned: "message:pinned",
  messageUnpinned: "message:unpinned",
  /** Another participant is typing (sent by the server). */
  typingStart: "typing:start",
  typingStop: "typing:stop",
  participantJoined: "participant:joined",
  participantLeft: "participant:left",
  participantKicked: "participant:kicked",
  /** The user is typing (sent by the client). */
  typing: "typing",
} as const;
