import { z } from "zod";
import { HIGHLIGHT_COLOR_VALUES } from "./highlight-colors";

// A reader's study marks as the server answers them.

export const highlightSchema = z.object({ verse: z.number(), color: z.enum(HIGHLIGHT_COLOR_VALUES) });
export type Highlight = z.infer<typeof highlightSchema>;

export const annotationSchema = z.object({ verse: z.number(), content: z.string() });
export type Annotation = z.infer<typeof annotationSchema>;

export const collectionSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string().optional(),
  createdAt: z.string(),
});
export type Collection = z.infer<typeof collectionSchema>;

export const collectionVerseSchema = z.object({
  id: z.string(),
  bookId: z.string(),
  chapter: z.number(),
  verse: z.number(),
  text: z.string().optional(),
  note: z.string().optional(),
});
export type CollectionVerse = z.infer<typeof collectionVerseSchema>;

export const collectionDetailSchema = z.object({
  name: z.string(),
  description: z.string().optional(),
  verses: z.array(collectionVerseSchema),
});
export type CollectionDetail = z.infer<typeof collectionDetailSchema>;

/** What the collection forms send: trimmed, the description left out when empty. */
export interface CollectionFields {
  name: string;
  description?: string;
}
