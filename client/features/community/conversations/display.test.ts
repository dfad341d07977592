import { conversation, ME, message, OTHER } from "../testing";
import {
  continuesRun,
  conversationName,
  conversationTag,
  needsDivider,
  typingLine,
  unreadLabel,
} from "./display";

describe("conversation names and tags", () => {
  it.each([
    ["a title wins", conversation({ id: "c", type: "group", title: "Jóvenes" }), "Jóvenes"],
    ["a direct one names the other participant", conversation({ id: "c" }), "Carlos Ruiz"],
    [
      "a direct one whose other participant left",
      conversation({ id: "c", participants: [{ id: "p1", user: ME, role: "admin" }] }),
      "Conversacion",
    ],
    ["a group without title", conversation({ id: "c", type: "group", participants: [] }), "Conversacion"],
  ])("%s", (_, c, expected) => {
    expect(conversationName(c, ME.id, "Conversacion")).toBe(expected);
  });

  it("falls back to the thread's own word in the header", () => {
    expect(conversationName(conversation({ id: "c", participants: [] }), ME.id, "Chat")).toBe("Chat");
  });

  it.each([
    ["course", "C"],
    ["general", "G"],
    ["group", "#"],
  ])("tags a %s conversation %s", (type, tag) => expect(conversationTag(type)).toBe(tag));

  it.each([
    [1, "1"],
    [99, "99"],
    [100, "99+"],
  ])("shows %i unread as %s", (count, label) => expect(unreadLabel(count)).toBe(label));
});

describe("thread layout", () => {
  const at = (iso: string, sender = OTHER) => message({ id: iso, createdAt: iso, sender });

  it.each([
    ["59 seconds later by the same sender", at("2025-03-10T12:00:59Z"), at("2025-03-10T12:00:00Z"), true],
    ["60 seconds later", at("2025-03-10T12:01:00Z"), at("2025-03-10T12:00:00Z"), false],
    ["another sender", at("2025-03-10T12:00:10Z", ME), at("2025-03-10T12:00:00Z"), false],
    ["the first message", at("2025-03-10T12:00:00Z"), undefined, false],
  ])("a message %s continues the run: %s", (_, current, above, expected) => {
    expect(continuesRun(current, above)).toBe(expected);
  });

  it("puts a divider between two local days a minute apart, and above the first message", () => {
    const beforeMidnight = message({ id: "a", createdAt: new Date(2025, 2, 10, 23, 59, 30).toISOString() });
    const afterMidnight = message({ id: "b", createdAt: new Date(2025, 2, 11, 0, 0, 30).toISOString() });
    const sameDay = message({ id: "c", createdAt: new Date(2025, 2, 11, 8, 0).toISOString() });
    expect(needsDivider(beforeMidnight, undefined)).toBe(true);
    expect(needsDivider(afterMidnight, beforeMidnight)).toBe(true);
    expect(needsDivider(sameDay, afterMidnight)).toBe(false);
  });
});

describe("typing line", () => {
  it.each([
    [[], ""],
    [["Ana"], "Ana esta escribiendo"],
    [["Ana", "Luis"], "Ana y Luis estan escribiendo"],
    [["Ana", "Luis", "Eva"], "Ana y 2 mas estan escribiendo"],
  ])("names %j", (names, line) => expect(typingLine(names)).toBe(line));
});
