import { act, render, screen, waitFor } from "@testing-library/react";
import { HandlerRegistry } from "../../lib/realtime/registry";
import { totalUnread } from "./api";
import { ChatStatusStateProvider, useChatStatus } from "./ChatStatusContext";

function Badge() {
  return <p data-testid="total">{useChatStatus().totalUnread}</p>;
}

function setup(orgId: string | null, countUnread: (orgId: string) => Promise<number>) {
  const registry = new HandlerRegistry();
  const subscribe = registry.subscribe.bind(registry);
  const view = render(
    <ChatStatusStateProvider signedIn orgId={orgId} subscribe={subscribe} countUnread={countUnread}>
      <Badge />
    </ChatStatusStateProvider>,
  );
  const rerender = (signedIn: boolean, nextOrg: string | null) =>
    view.rerender(
      <ChatStatusStateProvider
        signedIn={signedIn}
        orgId={nextOrg}
        subscribe={subscribe}
        countUnread={countUnread}
      >
        <Badge />
      </ChatStatusStateProvider>,
    );
  return { registry, rerender };
}

const total = () => screen.getByTestId("total").textContent;

describe("unread total", () => {
  it("adds up the conversations' unread counts", () => {
    expect(
      totalUnread([
        { id: "a", unreadCount: 2 },
        { id: "b", unreadCount: 0 },
        { id: "c", unreadCount: 5 },
      ]),
    ).toBe(7);
    expect(totalUnread([])).toBe(0);
  });

  it("counts for the current organization, recounts on a new message and follows a switch", async () => {
    const counts: Record<string, number> = { o1: 7, o2: 1 };
    const count = vi.fn(async (orgId: string) => counts[orgId] ?? 0);
    const { registry, rerender } = setup("o1", count);
    await waitFor(() => expect(total()).toBe("7"));

    counts.o1 = 8;
    await act(async () => registry.dispatch("message:new", { conversationId: "c1" }));
    expect(total()).toBe("8");

    rerender(true, "o2");
    await waitFor(() => expect(total()).toBe("1"));
    await act(async () => registry.dispatch("message:new", {}));
    expect(count).toHaveBeenLastCalledWith("o2");

    rerender(false, "o2");
    expect(total()).toBe("0");
  });

  it("keeps the total when a recount fails, and is 0 without an organization", async () => {
    let fail = false;
    const { registry, rerender } = setup("o1", async () => {
      if (fail) throw new Error("offline");
      return 3;
    });
    await waitFor(() => expect(total()).toBe("3"));
    fail = true;
    await act(async () => registry.dispatch("message:new", {}));
    expect(total()).toBe("3");

    rerender(true, null);
    expect(total()).toBe("0");
  });
});
