import { useQueryClient } from "@tanstack/react-query";
import {
  createContext,
  type ReactNode,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { authApi, type RegisterFields } from "./api";
import { restoreSession, takeTokens } from "./session";
import type { User } from "./types";

export interface AuthContextValue {
  user: User | null;
  /** True from window start until the first restore attempt ends. */
  isLoading: boolean;
  isAuthenticated: boolean;
  /** Set by `impersonate` in this window; a reload always clears it. */
  isImpersonating: boolean;
  login(email: string, password: string): Promise<void>;
  register(fields: RegisterFields): Promise<void>;
  /** Clears the local session whatever the server answers; a failed call is still raised. */
  logout(): Promise<void>;
  impersonate(accessToken: string, user: User): void;
  stopImpersonating(): void;
}

const AuthContext = createContext<AuthContextValue | null>(null);

export interface AuthProviderProps {
  children: ReactNode;
  /** Reloads the window; replaceable so tests can watch it. */
  reload?: () => void;
}

const reloadWindow = () => window.location.reload();

export function AuthProvider({ children, reload = reloadWindow }: AuthProviderProps) {
  const client = useApiClient();
  const queryClient = useQueryClient();
  const [user, setUser] = useState<User | null>(null);
  const [isLoading, setIsLoading] = useState(true);
  const [isImpersonating, setIsImpersonating] = useState(false);
  // Bumped by every sign-in, sign-up, sign-out and impersonation, so a restore that answers
  // later cannot undo what the user did meanwhile.
  const generation = useRef(0);

  useEffect(() => {
    let active = true;
    const started = generation.current;
    void restoreSession(client).then((outcome) => {
      if (!active) return;
      if (generation.current === started) {
        if (outcome.kind === "restored") {
          setUser(takeTokens(client, outcome.answer));
        } else {
          if (outcome.kind === "failed") client.clearTokens();
          setUser(null);
        }
      }
      setIsLoading(false);
    });
    return () => {
      active = false;
    };
  }, [client]);

  const signIn = useCallback((signedIn: User) => {
    generation.current += 1;
    setUser(signedIn);
    setIsImpersonating(false);
  }, []);

  const login = useCallback(
    async (email: string, password: string) => {
      signIn(takeTokens(client, await authApi(client).login(email, password)));
    },
    [client, signIn],
  );

  const register = useCallback(
    async (fields: RegisterFields) => {
      signIn(takeTokens(client, await authApi(client).register(fields)));
    },
    [client, signIn],
  );

  const logout = useCallback(async () => {
    try {
      await authApi(client).logout();
    } finally {
      generation.current += 1;
      client.clearTokens();
      setUser(null);
      setIsImpersonating(false);
      // The next person to sign in in this window must not see this one's cached answers.
      queryClient.clear();
    }
  }, [client, queryClient]);

  const impersonate = useCallback(
    (accessToken: string, impersonated: User) => {
      generation.current += 1;
      client.setAccessToken(accessToken);
      setUser(impersonated);
      setIsImpersonating(true);
      queryClient.clear();
    },
    [client, queryClient],
  );

  const value = useMemo<AuthContextValue>(
    () => ({
      user,
      isLoading,
      isAuthenticated: user !== null,
      isImpersonating,
      login,
      register,
      logout,
      impersonate,
      stopImpersonating: reload,
    }),
    [user, isLoading, isImpersonating, login, register, logout, impersonate, reload],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error("useAuth must be used inside AuthProvider");
  return value;
}
