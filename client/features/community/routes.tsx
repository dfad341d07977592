import { createRoute, Outlet } from "@tanstack/react-router";
import { NotFoundPage } from "../../ui";
import { FeatureGate, organizationRoute } from "../organizations";

// The chat rows carry their feature guard already, so an organization without chat sends its
// members to the dashboard. The conversations screen replaces the component when it lands;
// until then members of an organization with chat get the not-found page there. They need no
// session: signed out, there is no current organization and the guard shows nothing.
const chatGateRoute = createRoute({
  getParentRoute: () => organizationRoute,
  id: "chat-gate",
  component: function ChatGate() {
    return (
      <FeatureGate feature="chat">
        <Outlet />
      </FeatureGate>
    );
  },
});

const chatRoute = createRoute({
  getParentRoute: () => chatGateRoute,
  path: "chat",
  component: NotFoundPage,
});
const chatConversationRoute = createRoute({
  getParentRoute: () => chatGateRoute,
  path: "chat/$conversationId",
  component: NotFoundPage,
});

export const communityRoutes = [chatGateRoute.addChildren([chatRoute, chatConversationRoute])] as const;
