import type { FeatureManifest } from "../../lib/manifest/manifest";
import { profileRoutes } from "./routes";

/** The signed-in user's account, personal information, appearance and password. */
export const profileManifest = {
  name: "profile",
  routes: { frame: profileRoutes },
} satisfies FeatureManifest;
