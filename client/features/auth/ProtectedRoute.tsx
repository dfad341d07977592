import { Navigate } from "@tanstack/react-router";
import type { ReactNode } from "react";
import { LoadingSpinner } from "../../ui/LoadingSpinner";
import { useAuth } from "./AuthContext";

/**
 * Shows its screen only to a signed-in user; waits for the session full-window and sends others
 * to /login. With `active` false it shows its screen as it is, so a frame can stay mounted while
 * moving between guarded and open screens.
 */
export function ProtectedRoute({ children, active = true }: { children: ReactNode; active?: boolean }) {
  const { isLoading, isAuthenticated } = useAuth();
  if (!active) return <>{children}</>;
  if (isLoading) return <LoadingSpinner />;
  if (!isAuthenticated) return <Navigate to="/login" replace />;
  return <>{children}</>;
}
