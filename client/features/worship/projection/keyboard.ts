import { fromField, type KeyMap, useKeyMap } from "../../../lib/keyboard/use-key-map";
import { useProjection } from "./ProjectionProvider";

/** How many slides ArrowUp and ArrowDown jump. */
const JUMP = 5;

interface KeyTarget {
  currentSlideIndex: number;
  nextSlide: () => void;
  prevSlide: () => void;
  toggleBlackScreen: () => void;
  goToSlide: (index: number) => void;
}

/** The operator's keys: step through the slides, jump five, and black the screen. */
export function projectionKeyMap(projection: KeyTarget): KeyMap {
  return {
    ArrowRight: projection.nextSlide,
    " ": projection.nextSlide,
    ArrowLeft: projection.prevSlide,
    Escape: projection.toggleBlackScreen,
    ArrowUp: () => projection.goToSlide(projection.currentSlideIndex - JUMP),
    ArrowDown: () => projection.goToSlide(projection.currentSlideIndex + JUMP),
  };
}

/** The operator's keys on the whole window while `enabled`, except inside fields. */
export function useProjectionKeys(enabled = true) {
  useKeyMap(projectionKeyMap(useProjection()), { enabled, skip: fromField });
}
