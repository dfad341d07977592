import { createRoute, Outlet } from "@tanstack/react-router";
import { rootRoute } from "../router/root";
import { AppLayout } from "./AppLayout";
import { FeatureGate } from "./FeatureGate";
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
  // Already inside the frame: the page alone.
  notFoundComponent: NotFoundPage,
});

/** Unknown paths outside any layout: the not-found page inside the frame. */
export function FramedNotFound() {
  return (
    <AppLayout>
      <NotFoundPage />
    </AppLayout>
  );
}

// The chat rows carry their feature guard already, so an organization without chat sends its
// members to the dashboard. The conversations screen replaces the component when it lands;
// until then members of an organization with chat get the not-found page there.
function ChatRow() {
  return (
    <FeatureGate feature="chat">
      <NotFoundPage />
    </FeatureGate>
  );
}

const chatRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/organizations/$orgId/chat",
  component: ChatRow,
});
const chatConversationRoute = createRoute({
  getParentRoute: () => frameRoute,
  path: "/organizations/$orgId/chat/$conversationId",
  component: ChatRow,
});

/** Rows of the route table the frame itself owns. */
export const frameRoutes = [chatRoute, chatConversationRoute] as const;
