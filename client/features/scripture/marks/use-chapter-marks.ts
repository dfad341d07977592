import { useQuery } from "@tanstack/react-query";
import { useMemo } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { annotationsQuery, highlightsQuery, useAnnotationChanges, useHighlightChanges } from "./api";
import { annotationMap, highlightMap } from "./chapter-marks";

/**
 * The signed-in reader's highlights and annotations of one chapter, and the calls that change
 * them. Signed out, nothing is asked for and the chapter has no marks.
 */
export function useChapterMarks(bookId: string, chapter: number, signedIn: boolean) {
  const api = useApiClient();
  const enabled = signedIn && chapter >= 1;
  const highlights = useQuery({ ...highlightsQuery(api, bookId, chapter), enabled });
  const annotations = useQuery({ ...annotationsQuery(api, bookId, chapter), enabled });
  const colors = useMemo(
    () => highlightMap(enabled ? (highlights.data ?? []) : []),
    [enabled, highlights.data],
  );
  const notes = useMemo(
    () => annotationMap(enabled ? (annotations.data ?? []) : []),
    [enabled, annotations.data],
  );
  return {
    colors,
    notes,
    /** The annotations in server order. */
    annotationList: enabled ? (annotations.data ?? []) : [],
    highlightChanges: useHighlightChanges(bookId, chapter),
    annotationChanges: useAnnotationChanges(bookId, chapter),
  };
}
