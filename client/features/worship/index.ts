import type { FeatureManifest } from "../../lib/manifest/manifest";

/** Songs, service lists, projection, themes and media; for now their places in the sidebar. */
export const worshipManifest = {
  name: "worship",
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
