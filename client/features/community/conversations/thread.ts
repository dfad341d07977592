import type { Message } from "./types";

/** The loaded messages of the active conversation, newest first, and the cursor of older ones. */
export interface Thread {
  messages: Message[];
  nextCursor: string | null;
}

/** A message that arrived: at the front, unless it is loaded already (the send's answer and its event). */
export function withArrival(thread: Thread, message: Message): Thread {
  if (thread.messages.some((m) => m.id === message.id)) return thread;
  return { ...thread, messages: [message, ...thread.messages] };
}

/** An older page: after the loaded messages, and its cursor. */
export function withOlderPage(thread: Thread, page: Thread): Thread {
  const loaded = new Set(thread.messages.map((m) => m.id));
  return {
    messages: [...thread.messages, ...page.messages.filter((m) => !loaded.has(m.id))],
    nextCursor: page.nextCursor,
  };
}

/** The loaded message with that id changed; a message not loaded changes nothing. */
export function withMessage(thread: Thread, id: string, change: (message: Message) => Message): Thread {
  if (!thread.messages.some((m) => m.id === id)) return thread;
  return { ...thread, messages: thread.messages.map((m) => (m.id === id ? change(m) : m)) };
}

export const edited =
  (content: string) =>
  (m: Message): Message => ({ ...m, content, isEdited: true });
export const deleted = (m: Message): Message => ({ ...m, content: null, isDeleted: true, isPinned: false });
export const pinned =
  (isPinned: boolean) =>
  (m: Message): Message => ({ ...m, isPinned });
