/** A server call that ended with a non-success status, with a Spanish message fit to show. */
export class ApiResponseError extends Error {
  readonly statusCode: number;

  constructor(message: string, statusCode: number) {
    super(message);
    this.name = "ApiResponseError";
    this.statusCode = statusCode;
  }
}

export function isApiResponseError(error: unknown): error is ApiResponseError {
  return error instanceof ApiResponseError;
}

/** The server's own sentence for a failed call, or the screen's fixed one when there is no answer. */
export function failureText(error: unknown, fallback: string): string {
  return isApiResponseError(error) && error.message !== "" ? error.message : fallback;
}
