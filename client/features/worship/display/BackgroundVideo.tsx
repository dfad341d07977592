import { useEffect, useRef } from "react";

/** A muted, looping background video covering its box; HLS playlists go through hls.js where it works. */
export function BackgroundVideo({ src }: { src: string }) {
  const video = useRef<HTMLVideoElement>(null);
  useEffect(() => {
    const element = video.current;
    if (!element) return;
    if (!src.toLowerCase().endsWith(".m3u8")) {
      element.src = src;
      return;
    }
    let discarded = false;
    let player: { destroy: () => void } | null = null;
    void import("hls.js").then(({ default: Hls }) => {
      if (discarded) return;
      if (!Hls.isSupported()) {
        element.src = src;
        return;
      }
      const hls = new Hls();
      hls.loadSource(src);
      hls.attachMedia(element);
      player = hls;
    });
    return () => {
      discarded = true;
      player?.destroy();
    };
  }, [src]);
  // A video that cannot play shows nothing: the background colour below stays visible.
  return (
    <video
      ref={video}
      className="absolute inset-0 h-full w-full object-cover"
      muted
      loop
      autoPlay
      playsInline
    />
  );
}
