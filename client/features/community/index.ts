import type { FeatureManifest } from "../../lib/manifest/manifest";
import { ChatStatusProvider } from "./ChatStatusProvider";
import { communityRoutes } from "./routes";

export { type ChatStatusContextValue, useChatStatus } from "./ChatStatusContext";

/** Conversations and groups; for now the chat's unread total and its guarded rows. */
export const communityManifest = {
  name: "community",
  routes: { organization: communityRoutes },
  sidebar: [
    {
      kind: "item",
      order: 90,
      scope: "organization",
      needs: { features: ["chat"] },
      label: "Chat",
      to: "/chat",
      icon: "chat",
      badge: "unreadMessages",
    },
  ],
  providers: [{ component: ChatStatusProvider, listensToChannel: true }],
} satisfies FeatureManifest;
