import { Outlet, useMatches } from "@tanstack/react-router";
import { ProtectedRoute } from "../../features/auth";
import { NotFoundPage } from "../../ui";
import { AppLayout } from "./AppLayout";

/**
 * The frame's screen: whatever route is open, drawn inside `AppLayout`. For a guarded screen the
 * session is decided around the frame, so nobody signed out ever sees the sidebar.
 */
export function FrameScreen() {
  const guarded = useMatches({ select: (matches) => matches.some((match) => match.staticData.session) });
  return (
    <ProtectedRoute active={guarded}>
      <AppLayout>
        <Outlet />
      </AppLayout>
    </ProtectedRoute>
  );
}

/** Unknown paths outside any layout: the not-found page inside the frame. */
export function FramedNotFound() {
  return (
    <AppLayout>
      <NotFoundPage />
    </AppLayout>
  );
}
