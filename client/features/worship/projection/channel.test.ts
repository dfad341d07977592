import { describe, expect, it, vi } from "vitest";
import { deferred } from "../../../test-utils/requests";
import {
  broadcastProjectionChannel,
  PROJECTION_BROADCAST,
  PROJECTION_EVENT,
  shellProjectionChannel,
} from "./channel";
import { readProjectionMessage } from "./messages";

function fakeShell() {
  const listening = deferred();
  const emitted: unknown[] = [];
  const unlisten = vi.fn(async () => {});
  let listener: ((payload: unknown) => void) | null = null;
  const events = {
    emit: vi.fn(async (event: string, payload: unknown) => {
      expect(event).toBe(PROJECTION_EVENT);
      emitted.push(payload);
    }),
    listen: vi.fn(async (event: string, handler: (payload: unknown) => void) => {
      expect(event).toBe(PROJECTION_EVENT);
      await listening.promise;
      listener = handler;
      return unlisten;
    }),
  };
  return {
    events,
    emitted,
    unlisten,
    ready: listening.release,
    deliver: (payload: unknown) => listener?.(payload),
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the shell's projection channel", () => {
  it("holds messages until the shell listens, then sends them in order", async () => {
    const shell = fakeShell();
    const channel = shellProjectionChannel(shell.events);
    channel.post({ type: "blackscreen", data: true });
    channel.post({ type: "close" });
    await settle();
    expect(shell.emitted).toEqual([]);
    shell.ready();
    await settle();
    channel.post({ type: "logo", data: "https://api/logo.png" });
    await settle();
    expect(shell.emitted).toEqual([
      { type: "blackscreen", data: true },
      { type: "close" },
      { type: "logo", data: "https://api/logo.png" },
    ]);
  });

  it("hands what arrives to a handler set before it was ready, and stops on close", async () => {
    const shell = fakeShell();
    const channel = shellProjectionChannel(shell.events);
    const received = vi.fn();
    channel.onMessage(received);
    shell.ready();
    await settle();
    shell.deliver({ type: "close" });
    expect(received).toHaveBeenCalledWith({ type: "close" });
    channel.close();
    await settle();
    expect(shell.unlisten).toHaveBeenCalledOnce();
    shell.deliver({ type: "close" });
    expect(received).toHaveBeenCalledOnce();
  });
});

describe("the browser's projection channel", () => {
  it("posts on the named channel and goes on when posting fails", () => {
    const posted: unknown[] = [];
    let name = "";
    const broken = {
      postMessage: () => {
        throw new Error("cerrado");
      },
      close: vi.fn(),
    };
    const working = { postMessage: (m: unknown) => posted.push(m), close: vi.fn() };
    const channel = broadcastProjectionChannel((n) => {
      name = n;
      return working as unknown as BroadcastChannel;
    });
    channel.post({ type: "close" });
    expect(name).toBe(PROJECTION_BROADCAST);
    expect(posted).toEqual([{ type: "close" }]);
    const failing = broadcastProjectionChannel(() => broken as unknown as BroadcastChannel);
    expect(() => failing.post({ type: "close" })).not.toThrow();
  });
});

describe("a received message", () => {
  it.each([
    [{ type: "blackscreen", data: true }, true],
    [{ type: "close" }, true],
    [
      {
        type: "slide",
        data: { id: "a", itemId: "i", type: "song", title: "T", content: "C", musicalKey: null },
      },
      true,
    ],
    [{ type: "slide", data: { id: "a" } }, false],
    [{ type: "blackscreen", data: "si" }, false],
    [{ type: "volume", data: 3 }, false],
    ["close", false],
    [null, false],
  ])("%o is read: %s", (payload, readable) => {
    expect(readProjectionMessage(payload) !== null).toBe(readable);
  });
});
