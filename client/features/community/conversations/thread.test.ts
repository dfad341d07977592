import { message } from "../testing";
import { deleted, edited, pinned, type Thread, withArrival, withMessage, withOlderPage } from "./thread";

const loaded: Thread = {
  messages: [message({ id: "m2" }), message({ id: "m1", isPinned: true })],
  nextCursor: "7",
};
const ids = (t: Thread) => t.messages.map((m) => m.id);

describe("events applied to the loaded thread", () => {
  it("puts an arrival at the front once, whether the send's answer or its event comes first", () => {
    const once = withArrival(loaded, message({ id: "m3" }));
    expect(ids(once)).toEqual(["m3", "m2", "m1"]);
    expect(withArrival(once, message({ id: "m3" }))).toBe(once);
  });

  it("appends an older page after the loaded messages and takes its cursor", () => {
    const older = withOlderPage(loaded, { messages: [message({ id: "m0" })], nextCursor: null });
    expect(ids(older)).toEqual(["m2", "m1", "m0"]);
    expect(older.nextCursor).toBeNull();
  });

  it.each([
    ["edited", edited("nuevo"), { content: "nuevo", isEdited: true }],
    ["deleted", deleted, { content: null, isDeleted: true, isPinned: false }],
    ["unpinned", pinned(false), { isPinned: false }],
  ])("marks a loaded message %s", (_, change, expected) => {
    const changed = withMessage(loaded, "m1", change);
    expect(changed.messages[1]).toMatchObject(expected);
    expect(changed.messages[0]).toBe(loaded.messages[0]);
  });

  it("leaves the thread alone for a message that is not loaded", () => {
    expect(withMessage(loaded, "elsewhere", deleted)).toBe(loaded);
  });
});
