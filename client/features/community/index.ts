import type { FeatureManifest } from "../../lib/manifest/manifest";
import { ChatStatusProvider } from "./ChatStatusProvider";
import { groupRoutes } from "./groups/routes";
import { communityRoutes } from "./routes";

export { type ChatStatusContextValue, useChatStatus } from "./ChatStatusContext";

/** Conversations of an organization (with the unread total the sidebar shows) and groups across the platform. */
export const communityManifest = {
  name: "community",
  routes: { organization: communityRoutes, frame: groupRoutes },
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
