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
