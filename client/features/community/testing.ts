// Records for the community's tests.
import type { Conversation, Message } from "./conversations/types";

export const ME = { id: "u-me", firstName: "Ana", lastName: "García" };
export const OTHER = { id: "u-2", firstName: "Carlos", lastName: "Ruiz" };

export function message(overrides: Partial<Message> & Pick<Message, "id">): Message {
  return {
    type: "text",
    content: `Texto ${overrides.id}`,
    sender: OTHER,
    createdAt: "2025-03-10T12:00:00.000Z",
    isEdited: false,
    isDeleted: false,
    isPinned: false,
    ...overrides,
  };
}

export function conversation(overrides: Partial<Conversation> & Pick<Conversation, "id">): Conversation {
  return {
    type: "direct",
    title: null,
    participants: [
      { id: "p1", user: ME, role: "admin" },
      { id: "p2", user: OTHER, role: "member" },
    ],
    unreadCount: 0,
    ...overrides,
  };
}
