import { z } from "zod";
import { ApiResponseError } from "./errors";
import { MALFORMED_ANSWER, MALFORMED_ANSWER_STATUS, parseAnswer } from "./parse";

const answer = z.object({ data: z.array(z.object({ id: z.string(), count: z.number() })) });

describe("parseAnswer", () => {
  it("hands back the answer as the schema reads it", () => {
    expect(parseAnswer(answer, { data: [{ id: "a", count: 2, extra: true }] })).toEqual({
      data: [{ id: "a", count: 2 }],
    });
  });

  it.each([
    ["nothing", undefined],
    ["a bare list", [{ id: "a", count: 2 }]],
    ["a field of the wrong type", { data: [{ id: "a", count: "2" }] }],
    ["a missing field", { data: [{ id: "a" }] }],
    ["an HTML page", "<html>"],
  ])("turns %s into an API error fit to show", (_label, malformed) => {
    const error = (() => {
      try {
        parseAnswer(answer, malformed);
      } catch (thrown) {
        return thrown;
      }
    })();
    expect(error).toBeInstanceOf(ApiResponseError);
    expect(error).toMatchObject({ message: MALFORMED_ANSWER, statusCode: MALFORMED_ANSWER_STATUS });
  });
});
