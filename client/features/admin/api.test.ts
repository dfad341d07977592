import { MALFORMED_ANSWER } from "../../lib/api/parse";
import { staffProfileFrom } from "./api";
import { NOT_STAFF } from "./staff";

describe("staff profile answer", () => {
  it.each([
    { name: "not staff", data: { isStaff: false, role: "superadmin", areas: ["users"] }, want: NOT_STAFF },
    { name: "missing flag", data: { role: "superadmin" }, want: NOT_STAFF },
    {
      name: "staff",
      data: { isStaff: true, role: "superadmin", areas: ["users", "support"] },
      want: { isStaff: true, role: "superadmin", areas: ["users", "support"] },
    },
    {
      name: "staff without role or areas",
      data: { isStaff: true },
      want: { isStaff: true, role: null, areas: [] },
    },
  ])("$name", ({ data, want }) => {
    expect(staffProfileFrom({ data })).toEqual(want);
  });

  // The frame counts a failed call as not staff; a malformed answer fails like any other.
  it.each([
    { name: "no data", answer: {} },
    { name: "not an answer at all", answer: null },
    { name: "a flag that is not a flag", answer: { data: { isStaff: "yes" } } },
    {
      name: "an area that is not a name",
      answer: { data: { isStaff: true, role: "superadmin", areas: ["users", 3] } },
    },
  ])("$name is a failed call", ({ answer }) => {
    expect(() => staffProfileFrom(answer)).toThrow(
      expect.objectContaining({ message: MALFORMED_ANSWER, statusCode: 502 }),
    );
  });
});
