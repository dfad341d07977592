import { z } from "zod";

// What the operator's window sends the display and stage windows. The field names are the
// protocol: both ends read the same records.

export const projectionSlideSchema = z.object({
  id: z.string(),
  itemId: z.string(),
  type: z.string(),
  title: z.string(),
  content: z.string(),
  subtitle: z.string().optional(),
  sectionLabel: z.string().optional(),
  chords: z.string().optional(),
  musicalKey: z.string().nullable().optional(),
});

/** One screenful: a song block or section, a group of verses, a blank or a custom text. */
export type ProjectionSlide = z.infer<typeof projectionSlideSchema>;

/** The look of the projected slides; the display reads what it knows and falls back for the rest. */
export type ProjectionTheme = Record<string, unknown>;

export type ProjectionMessage =
  | { type: "slides"; data: ProjectionSlide[] }
  | { type: "slide"; data: ProjectionSlide }
  | { type: "theme"; data: ProjectionTheme }
  | { type: "blackscreen"; data: boolean }
  | { type: "logo"; data: string }
  | { type: "close" };

const messageSchema = z.discriminatedUnion("type", [
  z.object({ type: z.literal("slides"), data: z.array(projectionSlideSchema) }),
  z.object({ type: z.literal("slide"), data: projectionSlideSchema }),
  z.object({ type: z.literal("theme"), data: z.record(z.string(), z.unknown()) }),
  z.object({ type: z.literal("blackscreen"), data: z.boolean() }),
  z.object({ type: z.literal("logo"), data: z.string() }),
  z.object({ type: z.literal("close") }),
]);

/** A received message, or null for anything else: receivers ignore what they cannot read. */
export function readProjectionMessage(value: unknown): ProjectionMessage | null {
  const parsed = messageSchema.safeParse(value);
  return parsed.success ? (parsed.data as ProjectionMessage) : null;
}
