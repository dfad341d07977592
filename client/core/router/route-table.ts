import { scriptureRoutes } from "../../scripture/routes";
import { authRoutes } from "../auth/routes";
import { dashboardRoutes } from "../dashboard/routes";
import { frameRoute, frameRoutes } from "../frame/routes";
import { organizationsRoutes } from "../organizations/routes";
import { profileRoutes } from "../profile/routes";
import { rootRoute } from "./root";

// Each feature exports its routes from its own routes.tsx (parented to `rootRoute`, or to a
// layout route of its own); adding a feature is one import and one spread here.
export const routeTree = rootRoute.addChildren([
  ...authRoutes,
  frameRoute.addChildren([
    ...dashboardRoutes,
    ...profileRoutes,
    ...organizationsRoutes,
    ...frameRoutes,
    ...scriptureRoutes,
  ]),
]);
