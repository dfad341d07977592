import { createRoute, Outlet } from "@tanstack/react-router";
import { rootRoute } from "../router/root";
import { AppLayout } from "./AppLayout";
import { NotFoundPage } from "./NotFoundPage";

/**
 * The page frame as a pathless layout: every screen drawn inside `AppLayout` is a child of this
 * route, so the sidebar stays mounted (open sections, scroll) while moving between screens.
 */
export const frameRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: "frame",
  component: function FrameRoute() {
    return (
      <AppLayout>
        <Outlet />
      </AppLayout>
    );
  },
});

/** Unknown paths: the not-found page inside the frame. */
export function FramedNotFound() {
  return (
    <AppLayout>
      <NotFoundPage />
    </AppLayout>
  );
}
