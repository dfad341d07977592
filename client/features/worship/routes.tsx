import { createRoute, lazyRouteComponent, Outlet } from "@tanstack/react-router";
import { rootRoute } from "../../lib/routing/routes";
import { FeatureGate, organizationSessionRoute } from "../organizations";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const SongsPage = lazyRouteComponent(() => import("./songs/SongsPage"), "SongsPage");
const SongDetailPage = lazyRouteComponent(() => import("./songs/SongDetailPage"), "SongDetailPage");
const SongEditorPage = lazyRouteComponent(() => import("./songs/SongEditorPage"), "SongEditorPage");
const ProjectionDisplayPage = lazyRouteComponent(
  () => import("./display/ProjectionDisplayPage"),
  "ProjectionDisplayPage",
);
const StageDisplayPage = lazyRouteComponent(() => import("./display/StageDisplayPage"), "StageDisplayPage");

const worshipGateRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  id: "worship-gate",
  component: function WorshipGate() {
    return (
      <FeatureGate feature="worship">
        <Outlet />
      </FeatureGate>
    );
  },
});

// Every screen starts afresh when its parameters change: another song or organization is a new
// opening.

const songsRoute = createRoute({
  getParentRoute: () => worshipGateRoute,
  path: "worship",
  remountDeps: ({ params }) => params,
  component: function SongsRoute() {
    const { orgId } = songsRoute.useParams();
    return <SongsPage orgId={orgId} />;
  },
});

// A fixed segment: it wins over a song id.
const newSongRoute = createRoute({
  getParentRoute: () => worshipGateRoute,
  path: "worship/songs/new",
  remountDeps: ({ params }) => params,
  component: function NewSongRoute() {
    const { orgId } = newSongRoute.useParams();
    return <SongEditorPage orgId={orgId} />;
  },
});

const songRoute = createRoute({
  getParentRoute: () => worshipGateRoute,
  path: "worship/songs/$songId",
  remountDeps: ({ params }) => params,
  component: function SongRoute() {
    const { orgId, songId } = songRoute.useParams();
    return <SongDetailPage orgId={orgId} songId={songId} />;
  },
});

const songEditRoute = createRoute({
  getParentRoute: () => worshipGateRoute,
  path: "worship/songs/$songId/edit",
  remountDeps: ({ params }) => params,
  component: function SongEditRoute() {
    const { orgId, songId } = songEditRoute.useParams();
    return <SongEditorPage orgId={orgId} songId={songId} />;
  },
});

export const worshipRoutes = [
  worshipGateRoute.addChildren([songsRoute, newSongRoute, songRoute, songEditRoute]),
] as const;

// The display and stage windows: no frame and no session guard, they only follow the operator's
// messages.
const displayRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "worship/display",
  component: ProjectionDisplayPage,
});

const stageRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "worship/stage",
  component: StageDisplayPage,
});

export const worshipWindowRoutes = [displayRoute, stageRoute] as const;
