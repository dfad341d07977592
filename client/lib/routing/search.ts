import { z } from "zod";

// Search parameters arrive as query text; a "number" parameter must convert to a finite number,
// otherwise the route fails and shows the route-error view in place of its screen.
// (zod refuses the NaN and infinities that unconvertible text coerces to).
export const optionalNumberParam = z.coerce.number().optional();

export const optionalTextParam = z.coerce.string().optional();

export function textParamWithDefault(fallback: string) {
  return z.coerce.string().default(fallback);
}
