import { channelAddress } from "./address";
import { reconnectDelay } from "./backoff";
import { RealtimeChannel, SESSION_ENDED, type SocketLike } from "./channel";
import { HandlerRegistry } from "./registry";

class FakeSocket implements SocketLike {
  readyState = 0;
  sent: string[] = [];
  onopen: SocketLike["onopen"] = null;
  onclose: SocketLike["onclose"] = null;
  onerror: SocketLike["onerror"] = null;
  onmessage: SocketLike["onmessage"] = null;
  constructor(readonly address: string) {}
  send(text: string) {
    this.sent.push(text);
  }
  close(code?: number) {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.onclose?.(new CloseEvent("close", { code }));
  }
  open() {
    this.readyState = 1;
    this.onopen?.(new Event("open"));
  }
  refuse() {
    this.onerror?.(new Event("error"));
  }
  receive(text: string) {
    this.onmessage?.(new MessageEvent("message", { data: text }));
  }
}

function setup(initialToken: string | null = "tok", renewSession?: () => Promise<boolean>) {
  let token = initialToken;
  const sockets: FakeSocket[] = [];
  const attempts: number[] = [];
  const channel = new RealtimeChannel({
    renewSession,
    getToken: () => token,
    addressFor: (t) => `ws://server/api/ws?token=${t}`,
    createSocket: (address) => {
      attempts.push(Date.now());
      const socket = new FakeSocket(address);
      sockets.push(socket);
      return socket;
    },
  });
  const last = () => {
    const socket = sockets.at(-1);
    if (!socket) throw new Error("no socket opened");
    return socket;
  };
  return { channel, sockets, attempts, last, setToken: (t: string | null) => (token = t) };
}

describe("channel address", () => {
  const base = { apiBaseUrl: "https://api.orvanta.test", pageProtocol: "http:", pageHost: "localhost:5173" };

  it.each([
    {
      name: "shell, built-in https base",
      inShell: true,
      storedOverride: null,
      want: "wss://api.orvanta.test",
    },
    {
      name: "shell, stored override",
      inShell: true,
      storedOverride: "http://10.0.0.2:8080",
      want: "ws://10.0.0.2:8080",
    },
    {
      name: "browser over http",
      inShell: false,
      storedOverride: "http://ignored",
      want: "ws://localhost:5173",
    },
  ])("$name", ({ inShell, storedOverride, want }) => {
    expect(channelAddress({ ...base, inShell, storedOverride, accessToken: "a.b-c" })).toBe(
      `${want}/api/ws?token=a.b-c`,
    );
  });

  it("uses wss for a page loaded over https", () => {
    const address = channelAddress({
      ...base,
      pageProtocol: "https:",
      inShell: false,
      storedOverride: null,
      accessToken: "t",
    });
    expect(address).toBe("wss://localhost:5173/api/ws?token=t");
  });
});

describe("reconnect delay", () => {
  it("doubles from 1 s and stops at 30 s", () => {
    expect([0, 1, 2, 3, 4, 5, 6, 20].map(reconnectDelay)).toEqual([
      1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000,
    ]);
  });
});

describe("handler registry", () => {
  it("calls handlers in subscription order and drops an event's entry with its last handler", () => {
    const registry = new HandlerRegistry();
    const calls: string[] = [];
    const offFirst = registry.subscribe("message:new", (d) => calls.push(`first ${d}`));
    const offSecond = registry.subscribe("message:new", (d) => calls.push(`second ${d}`));
    registry.dispatch("message:new", 1);
    expect(calls).toEqual(["first 1", "second 1"]);

    offFirst();
    registry.dispatch("message:new", 2);
    expect(calls.at(-1)).toBe("second 2");
    expect(registry.has("message:new")).toBe(true);
    offSecond();
    expect(registry.has("message:new")).toBe(false);
  });

  it("stops at a failing handler for that message only", () => {
    const registry = new HandlerRegistry();
    const after = vi.fn();
    registry.subscribe("e", () => {
      throw new Error("boom");
    });
    registry.subscribe("e", after);
    expect(() => registry.dispatch("e", null)).toThrow("boom");
    expect(after).not.toHaveBeenCalled();
  });
});

describe("realtime channel", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: 0 });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("does nothing without a token", () => {
    const { channel, sockets } = setup(null);
    channel.connect();
    expect(sockets).toHaveLength(0);
  });

  it("retries a refusing server after 1, 2, 4, 8, 16, 30 and 30 seconds", () => {
    const { channel, attempts, last } = setup();
    channel.connect();
    for (let i = 0; i < 7; i += 1) {
      last().refuse();
      vi.advanceTimersToNextTimer();
    }
    const waits = attempts.slice(1).map((at, i) => (at - (attempts[i] ?? 0)) / 1000);
    expect(waits).toEqual([1, 2, 4, 8, 16, 30, 30]);
  });

  it("waits 1 s again after an open, and reconnects with the newest token", () => {
    const { channel, sockets, attempts, last, setToken } = setup();
    channel.connect();
    for (let i = 0; i < 3; i += 1) {
      last().refuse();
      vi.advanceTimersToNextTimer();
    }
    last().open();
    expect(channel.isConnected).toBe(true);
    setToken("newer");
    last().close();
    expect(channel.isConnected).toBe(false);
    vi.advanceTimersToNextTimer();
    expect((attempts.at(-1) ?? 0) - (attempts.at(-2) ?? 0)).toBe(1000);
    expect(sockets.at(-1)?.address).toBe("ws://server/api/ws?token=newer");
  });

  it("stays closed when no token is held at the end of the wait", () => {
    const { channel, sockets, last, setToken } = setup();
    channel.connect();
    last().open();
    setToken(null);
    last().close();
    vi.runAllTimers();
    expect(sockets).toHaveLength(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("dispatches envelopes by name and ignores malformed text and failing handlers", () => {
    const { channel, last } = setup();
    const received: unknown[] = [];
    channel.subscribe("message:new", () => {
      throw new Error("screen bug");
    });
    channel.subscribe("typing:stop", (data) => received.push(data));
    channel.connect();
    last().open();
    last().receive("not json");
    last().receive('{"data":1}');
    last().receive('{"event":"message:new","data":{}}');
    last().receive('{"event":"typing:stop","data":{"userId":"u1"}}');
    expect(received).toEqual([{ userId: "u1" }]);
    expect(channel.isConnected).toBe(true);
  });

  it("sends only while open and keeps subscriptions across reconnections", () => {
    const { channel, last } = setup();
    const handler = vi.fn();
    channel.subscribe("message:new", handler);
    channel.connect();
    channel.send("typing", { conversationId: "c1" });
    expect(last().sent).toEqual([]);
    last().open();
    channel.send("typing", { conversationId: "c1" });
    expect(last().sent).toEqual(['{"event":"typing","data":{"conversationId":"c1"}}']);

    last().close();
    vi.advanceTimersToNextTimer();
    last().open();
    last().receive('{"event":"message:new","data":{"conversationId":"c1"}}');
    expect(handler).toHaveBeenCalledWith({ conversationId: "c1" });
  });

  it("renews the session after a close for it, then reconnects at once with the fresh token", async () => {
    let renew: (renewed: boolean) => void = () => {};
    const renewSession = vi.fn(() => new Promise<boolean>((resolve) => (renew = resolve)));
    const { channel, sockets, last, setToken } = setup("old", renewSession);
    channel.connect();
    last().open();
    last().close(SESSION_ENDED);
    expect(renewSession).toHaveBeenCalledTimes(1);
    vi.runAllTimers();
    channel.ensureConnected();
    expect(sockets).toHaveLength(1);
    setToken("fresh");
    renew(true);
    await vi.waitFor(() => expect(sockets).toHaveLength(2));
    expect(last().address).toBe("ws://server/api/ws?token=fresh");

    // Any other close is retried after the wait, without a renewal.
    last().open();
    last().close(1006);
    vi.advanceTimersToNextTimer();
    expect(sockets).toHaveLength(3);
    expect(renewSession).toHaveBeenCalledTimes(1);
  });

  it("stops after a renewal that fails, until a session begins again", async () => {
    const renewSession = vi.fn(async () => false);
    const { channel, sockets, last } = setup("old", renewSession);
    channel.connect();
    last().open();
    last().close(SESSION_ENDED);
    await renewSession.mock.results[0]?.value;
    await Promise.resolve();
    vi.runAllTimers();
    expect(sockets).toHaveLength(1);
    channel.ensureConnected();
    expect(sockets).toHaveLength(2);
  });

  it("cancels the pending wait and closes the socket when disposed", () => {
    const { channel, sockets, last } = setup();
    channel.connect();
    last().refuse();
    expect(vi.getTimerCount()).toBe(1);
    channel.dispose();
    expect(vi.getTimerCount()).toBe(0);

    const second = setup();
    second.channel.connect();
    second.last().open();
    second.channel.dispose();
    expect(second.last().readyState).toBe(3);
    vi.runAllTimers();
    expect(second.sockets).toHaveLength(1);
    expect(sockets).toHaveLength(1);
  });
});

describe("connecting when a session begins", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: 0 });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("opens only when nothing is open, connecting or waiting", () => {
    const { channel, sockets, last } = setup();
    channel.ensureConnected();
    channel.ensureConnected();
    expect(sockets).toHaveLength(1);
    last().refuse();
    channel.ensureConnected();
    expect(sockets).toHaveLength(1);
    vi.advanceTimersToNextTimer();
    expect(sockets).toHaveLength(2);
  });
});
