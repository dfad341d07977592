import type { z } from "zod";
import { ApiResponseError } from "./errors";

/** Told when the server answered, but not with what the client reads. */
export const MALFORMED_ANSWER = "La respuesta del servidor no es válida, inténtalo de nuevo en un momento";

/** The status a malformed answer counts as: the server's reply could not be used, as with a bad gateway. */
export const MALFORMED_ANSWER_STATUS = 502;

/**
 * The answer as `schema` reads it. An answer of another shape fails here, as a server error would,
 * instead of reaching a screen that would break on it.
 */
export function parseAnswer<S extends z.ZodType>(schema: S, answer: unknown): z.output<S> {
  const parsed = schema.safeParse(answer);
  if (!parsed.success) throw new ApiResponseError(MALFORMED_ANSWER, MALFORMED_ANSWER_STATUS);
  return parsed.data;
}
