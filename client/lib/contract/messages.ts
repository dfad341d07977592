// Validation sentences the client shows before sending and the server answers with for the same rule.
import catalogue from "@contract/messages.json";

export const VALIDATION_MESSAGES: Readonly<typeof catalogue.messages> = catalogue.messages;
