import { Outlet } from "@tanstack/react-router";
import { NotFoundPage } from "../../ui";
import { AppLayout } from "./AppLayout";

/** The frame's screen: whatever route is open, drawn inside `AppLayout`. */
export function FrameScreen() {
  return (
    <AppLayout>
      <Outlet />
    </AppLayout>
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
