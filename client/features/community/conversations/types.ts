import { z } from "zod";

const userRef = z.object({ id: z.string(), firstName: z.string(), lastName: z.string() });

export const participantSchema = z.object({ id: z.string(), user: userRef, role: z.string() });

export const conversationSchema = z.object({
  id: z.string(),
  type: z.string(),
  title: z.string().nullable(),
  participants: z.array(participantSchema),
  lastMessage: z.object({ senderName: z.string(), content: z.string(), createdAt: z.string() }).optional(),
  unreadCount: z.number(),
});

export const messageSchema = z.object({
  id: z.string(),
  type: z.string(),
  content: z.string().nullable(),
  sender: userRef.nullable(),
  createdAt: z.string(),
  replyTo: z
    .object({ sender: z.object({ firstName: z.string() }), content: z.string().nullable() })
    .optional(),
  isEdited: z.boolean(),
  isDeleted: z.boolean(),
  isPinned: z.boolean(),
});

export const messagePageSchema = z.object({
  messages: z.array(messageSchema),
  nextCursor: z.string().nullable(),
});

export type Conversation = z.infer<typeof conversationSchema>;
export type Participant = z.infer<typeof participantSchema>;
export type Message = z.infer<typeof messageSchema>;
export type MessagePage = z.infer<typeof messagePageSchema>;
export interface Person {
  id: string;
  firstName: string;
  lastName: string;
}
