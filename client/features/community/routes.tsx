import { createRoute, lazyRouteComponent, Outlet } from "@tanstack/react-router";
import { FeatureGate, organizationRoute } from "../organizations";

const ChatPage = lazyRouteComponent(() => import("./conversations/ChatPage"), "ChatPage");

// The chat rows carry their feature guard, so an organization without chat sends its members to
// the dashboard. They need no session: signed out, there is no current organization and the
// guard shows nothing.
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
  component: function ChatScreen() {
    const { orgId } = chatRoute.useParams();
    return <ChatPage orgId={orgId} />;
  },
});
const chatConversationRoute = createRoute({
  getParentRoute: () => chatGateRoute,
  path: "chat/$conversationId",
  // Another conversation in the address starts the screen afresh.
  remountDeps: ({ params }) => params.conversationId,
  component: function ChatConversationScreen() {
    const { orgId, conversationId } = chatConversationRoute.useParams();
    return <ChatPage orgId={orgId} initialConversationId={conversationId} />;
  },
});

export const communityRoutes = [chatGateRoute.addChildren([chatRoute, chatConversationRoute])] as const;
