import { z } from "zod";

// Records as the assistant's calls answer them.

export const aiMessageSchema = z.object({
  role: z.string(),
  content: z.string(),
  timestamp: z.string(),
});

export type AiMessage = z.infer<typeof aiMessageSchema>;

export const aiConversationSummarySchema = z.object({ id: z.string(), title: z.string() });

export type AiConversationSummary = z.infer<typeof aiConversationSummarySchema>;

export const aiConversationSchema = z.object({
  id: z.string(),
  title: z.string(),
  messages: z.array(aiMessageSchema),
});

export type AiConversation = z.infer<typeof aiConversationSchema>;

export const sendResultSchema = z.object({
  conversation: aiConversationSchema,
  // The new answer is the assistant's whether or not it names its role.
  assistantMessage: aiMessageSchema.extend({ role: z.string().default("assistant") }),
});

export type SendResult = z.infer<typeof sendResultSchema>;

export const aiUsageSchema = z.object({ used: z.number(), limit: z.number(), remaining: z.number() });

export type AiUsage = z.infer<typeof aiUsageSchema>;
