import {
  createContext,
  type ReactNode,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import { openProjectionChannel, type ProjectionChannel } from "./channel";
import type { ProjectionSlide, ProjectionTheme } from "./messages";
import { EMPTY_PROJECTION, operate, type ProjectionOperation, type ProjectionState } from "./operator-state";

export interface ProjectionContextValue extends ProjectionState {
  currentSlide: ProjectionSlide | undefined;
  totalSlides: number;
  setSlides: (slides: ProjectionSlide[]) => void;
  setTheme: (theme: ProjectionTheme) => void;
  goToSlide: (index: number) => void;
  nextSlide: () => void;
  prevSlide: () => void;
  toggleBlackScreen: () => void;
  closeProjection: () => void;
  resync: () => void;
  /** Sends the organization's logo to the windows; it goes again after every resync. */
  sendLogo: (url: string) => void;
}

const ProjectionContext = createContext<ProjectionContextValue | null>(null);

/**
 * One operator view's projection: its state and the operations that change it and tell the
 * windows. The channel opens with the first message sent and lasts as long as the view.
 */
export function ProjectionProvider({
  children,
  openChannel = openProjectionChannel,
}: {
  children: ReactNode;
  openChannel?: () => ProjectionChannel;
}) {
  const [state, setState] = useState<ProjectionState>(EMPTY_PROJECTION);
  // Operations read the latest state, even several in one event handler.
  const current = useRef(state);
  const channel = useRef<ProjectionChannel | null>(null);
  // A display opened later (resync follows its opening) would otherwise never get the logo.
  const logo = useRef<string | null>(null);

  const send = useCallback(
    (messages: ReturnType<typeof operate>["messages"]) => {
      if (messages.length === 0) return;
      channel.current ??= openChannel();
      for (const message of messages) channel.current.post(message);
    },
    [openChannel],
  );

  const run = useCallback(
    (operation: ProjectionOperation) => {
      const step = operate(current.current, operation);
      current.current = step.state;
      setState(step.state);
      send(step.messages);
    },
    [send],
  );

  useEffect(
    () => () => {
      channel.current?.close();
      channel.current = null;
    },
    [],
  );

  // The operations keep their identity for the view's lifetime, so effects may depend on them.
  const operations = useMemo(
    () => ({
      setSlides: (slides: ProjectionSlide[]) => run({ kind: "setSlides", slides }),
      setTheme: (theme: ProjectionTheme) => run({ kind: "setTheme", theme }),
      goToSlide: (index: number) => run({ kind: "goToSlide", index }),
      nextSlide: () => run({ kind: "nextSlide" }),
      prevSlide: () => run({ kind: "prevSlide" }),
      toggleBlackScreen: () => run({ kind: "toggleBlackScreen" }),
      closeProjection: () => run({ kind: "closeProjection" }),
      resync: () => {
        run({ kind: "resync" });
        if (logo.current !== null) send([{ type: "logo", data: logo.current }]);
      },
      sendLogo: (url: string) => {
        logo.current = url;
        send([{ type: "logo", data: url }]);
      },
    }),
    [run, send],
  );

  const value = useMemo<ProjectionContextValue>(
    () => ({
      ...state,
      ...operations,
      currentSlide: state.slides[state.currentSlideIndex],
      totalSlides: state.slides.length,
    }),
    [state, operations],
  );
  return <ProjectionContext.Provider value={value}>{children}</ProjectionContext.Provider>;
}

export function useProjection(): ProjectionContextValue {
  const value = useContext(ProjectionContext);
  if (!value) throw new Error("useProjection must be used within a ProjectionProvider");
  return value;
}
