import Hls from "hls.js";
import { useEffect, useRef, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { sendProgressReport } from "./api";
import { REPORT_INTERVAL_MS, StretchRecorder } from "./stretch-recorder";
import { playbackMode } from "./video-source";
import { mergeIntervals, stripSegment, type WatchedInterval } from "./watched";

export interface VideoPlayerProps {
  source: string;
  orgId: string;
  lessonId: string;
  /** Where playback resumes, in seconds; 0: from the start. */
  resumeAt: number;
  initialIntervals: readonly WatchedInterval[];
  /** The video's length in seconds; 0 when unknown (no strip then). */
  duration: number;
}

/** The watched stretches, merged, in amber on a grey strip. */
function WatchedStrip({ intervals, duration }: { intervals: readonly WatchedInterval[]; duration: number }) {
  return (
    <div
      className="relative h-1.5 w-full overflow-hidden rounded-full bg-stone-200"
      data-testid="watched-strip"
    >
      {mergeIntervals(intervals).map((interval) => {
        const { left, width } = stripSegment(interval, duration);
        return (
          <div
            key={interval[0]}
            className="absolute inset-y-0 bg-amber-500"
            style={{ left: `${left}%`, width: `${width}%` }}
          />
        );
      })}
    </div>
  );
}

/**
 * A lesson video: plain files through the element, HLS through hls.js over Media Source where
 * the web view has it. Resumes at `resumeAt`, records the stretches watched and reports them.
 */
export function VideoPlayer({
  source,
  orgId,
  lessonId,
  resumeAt,
  initialIntervals,
  duration,
}: VideoPlayerProps) {
  const api = useApiClient();
  const video = useRef<HTMLVideoElement>(null);
  const [drawn, setDrawn] = useState<readonly WatchedInterval[]>(initialIntervals);
  // The loaded stretches are the recorder's start; later changes of the prop do not restart it.
  const initial = useRef(initialIntervals);

  useEffect(() => {
    const element = video.current;
    if (!element) return;
    const resume = () => {
      if (resumeAt > 0) element.currentTime = resumeAt;
    };
    if (playbackMode(source, Hls.isSupported()) === "hls") {
      // Demuxing stays on the page's thread: the page policy admits no worker made from a blob.
      const hls = new Hls({ enableWorker: false });
      hls.on(Hls.Events.MANIFEST_PARSED, resume);
      hls.loadSource(source);
      hls.attachMedia(element);
      return () => hls.destroy();
    }
    element.addEventListener("loadedmetadata", resume, { once: true });
    element.src = source;
    return () => element.removeEventListener("loadedmetadata", resume);
  }, [source, resumeAt]);

  useEffect(() => {
    const element = video.current;
    if (!element) return;
    const recorder = new StretchRecorder({
      initial: initial.current,
      send: (report, closing) => sendProgressReport(api, orgId, lessonId, report, closing),
      redraw: (intervals) => setDrawn([...intervals]),
      now: () => Date.now(),
    });
    const position = () => element.currentTime;
    const onPlay = () => recorder.play(position());
    const onSeeked = () => recorder.seeked(position());
    const onStop = () => recorder.stop(position());
    const onPageHide = () => recorder.close(position());
    const timer = window.setInterval(
      () => recorder.tick(position(), !element.paused && !element.ended),
      REPORT_INTERVAL_MS,
    );
    element.addEventListener("play", onPlay);
    element.addEventListener("seeked", onSeeked);
    element.addEventListener("pause", onStop);
    element.addEventListener("ended", onStop);
    window.addEventListener("pagehide", onPageHide);
    return () => {
      window.clearInterval(timer);
      element.removeEventListener("play", onPlay);
      element.removeEventListener("seeked", onSeeked);
      element.removeEventListener("pause", onStop);
      element.removeEventListener("ended", onStop);
      window.removeEventListener("pagehide", onPageHide);
      // Leaving the page inside the application keeps the last seconds watched too.
      recorder.close(position());
    };
  }, [api, orgId, lessonId]);

  return (
    <div className="flex flex-col gap-2">
      <video
        ref={video}
        controls
        playsInline
        className="aspect-video w-full rounded-lg bg-black"
        aria-label="Video de la leccion"
      >
        <track kind="captions" />
      </video>
      {duration > 0 && <WatchedStrip intervals={drawn} duration={duration} />}
    </div>
  );
}
