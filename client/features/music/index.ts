import type { FeatureManifest } from "../../lib/manifest/manifest";

/** The music library and the musicians' tools; for now its place in the sidebar. */
export const musicManifest = {
  name: "music",
  sidebar: [
    {
      kind: "item",
      order: 40,
      scope: "everyone",
      label: "Biblioteca musical",
      to: "/music/library",
      icon: "songs",
    },
  ],
} satisfies FeatureManifest;
