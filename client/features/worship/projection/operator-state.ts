import type { ProjectionMessage, ProjectionSlide, ProjectionTheme } from "./messages";

/** The operator's projection: what the display and stage windows are told to show. */
export interface ProjectionState {
  slides: ProjectionSlide[];
  currentSlideIndex: number;
  isBlackScreen: boolean;
  theme: ProjectionTheme | null;
}

export const EMPTY_PROJECTION: ProjectionState = {
  slides: [],
  currentSlideIndex: 0,
  isBlackScreen: false,
  theme: null,
};

export type ProjectionOperation =
  | { kind: "setSlides"; slides: ProjectionSlide[] }
  | { kind: "setTheme"; theme: ProjectionTheme }
  | { kind: "goToSlide"; index: number }
  | { kind: "nextSlide" }
  | { kind: "prevSlide" }
  | { kind: "toggleBlackScreen" }
  | { kind: "closeProjection" }
  | { kind: "resync" };

export interface ProjectionStep {
  state: ProjectionState;
  /** To send, in order. */
  messages: ProjectionMessage[];
}

function showing(state: ProjectionState, index: number): ProjectionStep {
  const slide = state.slides[index];
  return {
    state: { ...state, currentSlideIndex: index, isBlackScreen: false },
    messages: slide ? [{ type: "slide", data: slide }] : [],
  };
}

/**
 * What one operation does to the projection and which messages it sends. A received slide
 * clears black at the windows, so the operator's black flag goes off with every slide sent.
 */
export function operate(state: ProjectionState, operation: ProjectionOperation): ProjectionStep {
  const last = state.slides.length - 1;
  switch (operation.kind) {
    case "setSlides": {
      const slides = operation.slides;
      const first = slides[0];
      // An empty list leaves the windows showing what they last showed.
      if (!first)
        return {
          state: { ...state, slides, currentSlideIndex: 0 },
          messages: [{ type: "slides", data: slides }],
        };
      return {
        state: { ...state, slides, currentSlideIndex: 0, isBlackScreen: false },
        messages: [
          { type: "slides", data: slides },
          { type: "slide", data: first },
        ],
      };
    }
    case "setTheme":
      return {
        state: { ...state, theme: operation.theme },
        messages: [{ type: "theme", data: operation.theme }],
      };
    case "goToSlide":
      // With no slides nothing changes: the windows keep their black screen, and so does the operator.
      if (last < 0) return { state, messages: [] };
      return showing(state, Math.min(Math.max(operation.index, 0), last));
    case "nextSlide":
      if (state.currentSlideIndex >= last) return { state, messages: [] };
      return showing(state, state.currentSlideIndex + 1);
    case "prevSlide":
      if (state.currentSlideIndex <= 0) return { state, messages: [] };
      return showing(state, state.currentSlideIndex - 1);
    case "toggleBlackScreen": {
      const isBlackScreen = !state.isBlackScreen;
      return { state: { ...state, isBlackScreen }, messages: [{ type: "blackscreen", data: isBlackScreen }] };
    }
    case "closeProjection":
      return { state: EMPTY_PROJECTION, messages: [{ type: "close" }] };
    case "resync": {
      const messages: ProjectionMessage[] = [];
      if (state.theme) messages.push({ type: "theme", data: state.theme });
      const slide = state.slides[state.currentSlideIndex];
      if (slide) messages.push({ type: "slide", data: slide });
      messages.push({ type: "blackscreen", data: state.isBlackScreen });
      return { state, messages };
    }
  }
}
