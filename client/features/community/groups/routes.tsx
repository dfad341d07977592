import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { frameRoute } from "../../../lib/routing/routes";
import { sessionGuard } from "../../auth";

const GroupsPage = lazyRouteComponent(() => import("./GroupsPage"), "GroupsPage");
const GroupDetailPage = lazyRouteComponent(() => import("./GroupDetailPage"), "GroupDetailPage");

const groupsRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => frameRoute,
  path: "/groups",
  component: GroupsPage,
});

const groupRoute = createRoute({
  ...sessionGuard,
  getParentRoute: () => frameRoute,
  path: "/groups/$groupId",
  remountDeps: ({ params }) => params.groupId,
  component: function GroupScreen() {
    const { groupId } = groupRoute.useParams();
    return <GroupDetailPage groupId={groupId} />;
  },
});

export const groupRoutes = [groupsRoute, groupRoute] as const;
