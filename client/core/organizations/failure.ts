import { isApiResponseError } from "../api/errors";

/** The server's own sentence for a failed call, or the screen's fixed one when there is no answer. */
export function failureText(error: unknown, fallback: string): string {
  return isApiResponseError(error) && error.message !== "" ? error.message : fallback;
}
