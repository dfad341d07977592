import { useEffect, useRef } from "react";
import { closeCurrentWindow } from "../../../lib/shell";
import { openProjectionChannel, type ProjectionChannel } from "../projection/channel";
import { type ProjectionMessage, readProjectionMessage } from "../projection/messages";

/**
 * Hands each readable projection message to `onMessage` while the view lives; "close" closes the
 * window. What cannot be read is ignored.
 */
export function useProjectionReceiver(
  onMessage: (message: ProjectionMessage) => void,
  openChannel: () => ProjectionChannel = openProjectionChannel,
) {
  const latest = useRef(onMessage);
  latest.current = onMessage;
  useEffect(() => {
    const channel = openChannel();
    channel.onMessage((payload) => {
      const message = readProjectionMessage(payload);
      if (!message) return;
      if (message.type === "close") void closeCurrentWindow();
      else latest.current(message);
    });
    return () => channel.close();
  }, [openChannel]);
}

/** Asks for the whole screen; a refusal leaves the window as it is. */
export function requestFullScreen() {
  document.documentElement.requestFullscreen?.().catch(() => {
    // Refused (no user gesture, or not allowed here): the window simply stays as it is.
  });
}
