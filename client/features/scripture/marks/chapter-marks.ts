import type { HighlightColor } from "./highlight-colors";
import type { Annotation, CollectionFields, Highlight } from "./types";

/** Verse number → highlight colour; a later entry for the same verse wins. */
export function highlightMap(highlights: readonly Highlight[]): Map<number, HighlightColor> {
  return new Map(highlights.map((highlight) => [highlight.verse, highlight.color]));
}

/** Verse number → annotation; a later entry for the same verse wins. */
export function annotationMap(annotations: readonly Annotation[]): Map<number, Annotation> {
  return new Map(annotations.map((annotation) => [annotation.verse, annotation]));
}

/** A collection form's values as sent: trimmed, an empty description left out. */
export function collectionFields(name: string, description: string): CollectionFields {
  const trimmed = description.trim();
  return trimmed === "" ? { name: name.trim() } : { name: name.trim(), description: trimmed };
}
