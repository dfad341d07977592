import { redirect } from "@tanstack/react-router";
import type { RouterContext } from "../../lib/routing/routes";
import { restoreSettled } from "./session";

/**
 * Before a guarded screen loads: with no token held once the start-up restore has answered,
 * nobody is signed in, so the visitor goes to /login before the frame is drawn. While the
 * restore is pending the frame's `ProtectedRoute` waits for it full-window instead.
 */
function requireSession({ context }: { context: RouterContext }): void {
  if (context.api.getAccessToken() === null && restoreSettled(context.api)) throw redirect({ to: "/login" });
}

/** Spread into a route's options to put it behind the session guard. */
export const sessionGuard = { staticData: { session: true }, beforeLoad: requireSession } as const;
