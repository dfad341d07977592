import type { FeatureManifest } from "../../lib/manifest/manifest";
import { AuthProvider } from "./AuthContext";
import { authRoutes } from "./routes";

export { type AuthContextValue, AuthProvider, useAuth } from "./AuthContext";
export { sessionGuard } from "./guard";
export { ProtectedRoute } from "./ProtectedRoute";
export type { User } from "./types";

/** The session and the public screens (sign-in, sign-up, password recovery, e-mail verification). */
export const authManifest = {
  name: "auth",
  routes: { root: authRoutes },
  providers: [{ component: AuthProvider }],
} satisfies FeatureManifest;
