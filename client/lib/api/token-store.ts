// Where the session's tokens live. Inside the shell both survive restarts in the web view's
// storage; outside it the access token stays in memory and the refresh token is the server's
// HttpOnly cookie, so no script can read it.

export const ACCESS_TOKEN_KEY = "orvanta_access_token";
export const REFRESH_TOKEN_KEY = "orvanta_refresh_token";

export interface TokenStore {
  getAccessToken(): string | null;
  setAccessToken(token: string | null): void;
  getRefreshToken(): string | null;
  setRefreshToken(token: string): void;
  clear(): void;
}

function readKey(storage: Storage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

function writeKey(storage: Storage, key: string, value: string | null): void {
  try {
    if (value === null) storage.removeItem(key);
    else storage.setItem(key, value);
  } catch {
    // Storage refused (quota or privacy mode): the in-memory token still serves this window.
  }
}

/** Inside the shell: the access token is mirrored in memory and persisted; so is the refresh token. */
export function persistentTokenStore(storage: Storage): TokenStore {
  let accessToken = readKey(storage, ACCESS_TOKEN_KEY);
  return {
    getAccessToken: () => accessToken,
    setAccessToken(token) {
      accessToken = token;
      writeKey(storage, ACCESS_TOKEN_KEY, token);
    },
    getRefreshToken: () => readKey(storage, REFRESH_TOKEN_KEY),
    setRefreshToken: (token) => writeKey(storage, REFRESH_TOKEN_KEY, token),
    clear() {
      accessToken = null;
      writeKey(storage, ACCESS_TOKEN_KEY, null);
      writeKey(storage, REFRESH_TOKEN_KEY, null);
    },
  };
}

/** Outside the shell: nothing is written anywhere. */
export function memoryTokenStore(): TokenStore {
  let accessToken: string | null = null;
  return {
    getAccessToken: () => accessToken,
    setAccessToken(token) {
      accessToken = token;
    },
    getRefreshToken: () => null,
    setRefreshToken() {
      // The browser edition's refresh token is the server's cookie.
    },
    clear() {
      accessToken = null;
    },
  };
}
