import { createRoute, Navigate, redirect } from "@tanstack/react-router";
import type { ComponentType } from "react";
import { rootRoute } from "../../lib/routing/routes";
import { useAuth } from "./AuthContext";
import { ForgotPasswordPage } from "./ForgotPasswordPage";
import { LoginPage } from "./LoginPage";
import { RegisterPage } from "./RegisterPage";
import { ResetPasswordPage } from "./ResetPasswordPage";
import { VerifyEmailPage } from "./VerifyEmailPage";

// Someone who already holds an access token has nothing to do on the sign-in and sign-up screens.
const skipWhenSignedIn = ({ context }: { context: { api: { getAccessToken(): string | null } } }) => {
  if (context.api.getAccessToken() !== null) throw redirect({ to: "/dashboard" });
};

/**
 * The sign-in and sign-up screens while nobody is signed in. The browser edition starts with no
 * token even when its session cookie is valid: the form shows until the start-up restore signs
 * the user in, and then the dashboard opens.
 */
function signedOutOnly(Screen: ComponentType) {
  return function SignedOutScreen() {
    const { isAuthenticated } = useAuth();
    return isAuthenticated ? <Navigate to="/dashboard" replace /> : <Screen />;
  };
}

const indexRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/",
  beforeLoad: () => {
    throw redirect({ to: "/login" });
  },
});

const loginRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/login",
  beforeLoad: skipWhenSignedIn,
  component: signedOutOnly(LoginPage),
});

const registerRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/register",
  beforeLoad: skipWhenSignedIn,
  component: signedOutOnly(RegisterPage),
});

const forgotPasswordRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/forgot-password",
  component: ForgotPasswordPage,
});

const resetPasswordRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/reset-password/$token",
  component: function ResetPasswordRoute() {
    const { token } = resetPasswordRoute.useParams();
    return <ResetPasswordPage token={token} />;
  },
});

const verifyEmailRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/verify-email/$token",
  // Another link verifies afresh.
  remountDeps: ({ params }) => params,
  component: function VerifyEmailRoute() {
    const { token } = verifyEmailRoute.useParams();
    return <VerifyEmailPage token={token} />;
  },
});

export const authRoutes = [
  indexRoute,
  loginRoute,
  registerRoute,
  forgotPasswordRoute,
  resetPasswordRoute,
  verifyEmailRoute,
] as const;
