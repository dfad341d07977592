/** The signed-in user as the session keeps it; extra fields from the server pass through. */
export interface User {
  id: string;
  firstName: string;
  lastName: string;
  email: string;
  [field: string]: unknown;
}

/** What sign-in, sign-up and refresh answer. */
export interface AuthAnswer {
  data: {
    accessToken: string;
    refreshToken?: string;
    user: User;
  };
}
