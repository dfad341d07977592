import { createRoute } from "@tanstack/react-router";
import { NotFoundPage } from "../../ui";
import { FeatureGate, organizationRoute } from "../organizations";

// The chat rows carry their feature guard already, so an organization without chat sends its
// members to the dashboard. The conversations screen replaces the component when it lands;
// until then members of an organization with chat get the not-found page there. They need no
// session: signed out, there is no current organization and the guard shows nothing.
function ChatRow() {
  return (
    <FeatureGate feature="chat">
      <NotFoundPage />
    </FeatureGate>
  );
}

const chatRoute = createRoute({
  getParentRoute: () => organizationRoute,
  path: "chat",
  component: ChatRow,
});
const chatConversationRoute = createRoute({
  getParentRoute: () => organizationRoute,
  path: "chat/$conversationId",
  component: ChatRow,
});

export const communityRoutes = [chatRoute, chatConversationRoute] as const;
