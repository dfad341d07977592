import { useEffect } from "react";
import { shellBridge } from "../shell/detect";
import type { UpdateFlowOutcome } from "./update-flow";

let started: Promise<UpdateFlowOutcome | "outside-shell"> | undefined;

/**
 * Runs the update check once per window start; later calls get the same run. Outside the shell it does
 * nothing, and the update code is loaded only inside it.
 */
export function startUpdateCheck(): Promise<UpdateFlowOutcome | "outside-shell"> {
  started ??= (async () => {
    const bridge = shellBridge();
    if (!bridge) return "outside-shell";
    try {
      const { runUpdateFlow } = await import("./update-flow");
      return await runUpdateFlow({ bridge, confirm: (message) => window.confirm(message) });
    } catch {
      return "failed";
    }
  })();
  return started;
}

/** Rendered once at the root: starts the update check right after the first render. */
export function UpdateCheck(): null {
  useEffect(() => {
    void startUpdateCheck();
  }, []);
  return null;
}

export { type UpdateFlowOutcome, type UpdateOffer, updateQuestion } from "./update-flow";
