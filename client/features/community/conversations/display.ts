import { differentDays } from "../../../lib/time/calendar";
import type { Conversation, Message, Person } from "./types";

export const displayName = (person: Pick<Person, "firstName" | "lastName">) =>
  `${person.firstName} ${person.lastName}`;

/** The other participant of a direct conversation, if any is left. */
export function otherParticipant(conversation: Conversation, userId: string): Person | undefined {
  return conversation.participants.find((p) => p.user.id !== userId)?.user;
}

/** The title; else a direct conversation's other participant; else `fallback`. */
export function conversationName(conversation: Conversation, userId: string, fallback: string): string {
  if (conversation.title) return conversation.title;
  if (conversation.type === "direct") {
    const other = otherParticipant(conversation, userId);
    if (other) return displayName(other);
  }
  return fallback;
}

/** The round tag of a conversation that is not direct. */
export function conversationTag(type: string): string {
  if (type === "course") return "C";
  if (type === "general") return "G";
  return "#";
}

export function unreadLabel(count: number): string {
  return count > 99 ? "99+" : String(count);
}

/** A message continues the run of the one above: same sender, under a minute later. */
export function continuesRun(message: Message, above: Message | undefined): boolean {
  if (!above || !message.sender || !above.sender || above.type === "system") return false;
  if (message.sender.id !== above.sender.id) return false;
  return new Date(message.createdAt).getTime() - new Date(above.createdAt).getTime() < 60_000;
}

/** A date divider goes above the first message and above one on another day than the one above it. */
export function needsDivider(message: Message, above: Message | undefined): boolean {
  return !above || differentDays(new Date(message.createdAt), new Date(above.createdAt));
}

/** The typing line for the names of those typing, first to start first. */
export function typingLine(names: readonly string[]): string {
  if (names.length === 0) return "";
  if (names.length === 1) return `${names[0]} esta escribiendo`;
  if (names.length === 2) return `${names[0]} y ${names[1]} estan escribiendo`;
  return `${names[0]} y ${names.length - 1} mas estan escribiendo`;
}
