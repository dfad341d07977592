import type { Member } from "../../organizations";

/** Members matching a search, compared without case in first name, last name or e-mail. */
export function matchingMembers(members: readonly Member[], search: string, exceptId: string): Member[] {
  const needle = search.toLowerCase();
  return members.filter(
    (m) =>
      m.id !== exceptId &&
      [m.firstName, m.lastName, m.email].some((field) => field.toLowerCase().includes(needle)),
  );
}
