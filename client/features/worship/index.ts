import type { FeatureManifest } from "../../lib/manifest/manifest";
import { worshipRoutes, worshipWindowRoutes } from "./routes";

export { songQuery, songsQuery } from "./songs/api";
export { SectionList } from "./songs/SectionList";
export { SongDeleteDialog, type SongDeleteDialogProps } from "./songs/SongDeleteDialog";
export { SongSearchModal, type SongSearchModalProps } from "./songs/SongSearchModal";
export type { Song, SongSection, SongSummary } from "./songs/types";

/** Songs, service lists, projection, themes and media. */
export const worshipManifest = {
  name: "worship",
  routes: { root: worshipWindowRoutes, organizationSession: worshipRoutes },
  sidebar: [
    {
      kind: "section",
      order: 60,
      scope: "organization",
      needs: { features: ["worship"] },
      label: "Multimedia",
      icon: "music",
      basePath: "/worship",
      children: [
        { label: "Cantos", to: "/worship", icon: "music" },
        { label: "Playlists", to: "/worship/playlists", icon: "songs" },
        { label: "Servicios", to: "/worship/services", icon: "serviceList" },
        { label: "Temas", to: "/worship/themes", icon: "palette" },
      ],
    },
    {
      kind: "item",
      order: 70,
      scope: "organization",
      needs: { features: ["worshipMedia"] },
      label: "Biblioteca de medios",
      to: "/worship/media",
      icon: "palette",
    },
  ],
} satisfies FeatureManifest;
