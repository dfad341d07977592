import { Navigate } from "@tanstack/react-router";
import type { ReactNode } from "react";
import type { FeatureKey } from "../../lib/contract/features";
import { useOrganization } from "./OrganizationContext";

/**
 * Shows its screen only when the current organization (not the one in the path) has `feature`
 * on; with the feature off it sends the user to /dashboard, and with no organization yet it waits.
 */
export function FeatureGate({ feature, children }: { feature: FeatureKey; children: ReactNode }) {
  const { currentOrg, isFeatureEnabled } = useOrganization();
  if (currentOrg === null) return null;
  if (!isFeatureEnabled(feature)) return <Navigate to="/dashboard" replace />;
  return <>{children}</>;
}
