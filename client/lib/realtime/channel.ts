import { reconnectDelay } from "./backoff";
import { type EventHandler, HandlerRegistry, parseEnvelope } from "./registry";

/** The part of the browser's WebSocket the channel uses. */
export interface SocketLike {
  readonly readyState: number;
  onopen: ((event: Event) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  send(text: string): void;
  close(): void;
}

const OPEN = 1;
/** The server's close code for a session that ended or whose token is no longer valid. */
export const SESSION_ENDED = 4001;

export interface ChannelOptions {
  /** The access token held right now, or null. Read at every attempt, so a newer token is used. */
  getToken: () => string | null;
  /** The full address for a token. */
  addressFor: (token: string) => string;
  createSocket: (address: string) => SocketLike;
  /**
   * Renews the session after the server closed the socket for it (SESSION_ENDED); true when a
   * fresh token is held. Without it such a close is retried like any other.
   */
  renewSession?: () => Promise<boolean>;
  onConnectedChange?: (connected: boolean) => void;
  /** Handlers may be registered before the channel exists; they then live in this registry. */
  registry?: HandlerRegistry;
}

/**
 * One live connection per window: connects with the held token, reconnects after each close with
 * a growing wait (reset by a successful open), and hands incoming events to the registry. A close
 * for the session renews it first, then reconnects at once; a renewal that fails stops the channel
 * until a session begins again.
 */
export class RealtimeChannel {
  readonly registry: HandlerRegistry;
  private socket: SocketLike | null = null;
  private failures = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private connected = false;
  private disposed = false;
  private renewing = false;

  constructor(private readonly options: ChannelOptions) {
    this.registry = options.registry ?? new HandlerRegistry();
  }

  get isConnected(): boolean {
    return this.connected;
  }

  connect(): void {
    if (this.disposed) return;
    const token = this.options.getToken();
    if (token === null) return;
    this.dropSocket();
    const socket = this.options.createSocket(this.options.addressFor(token));
    this.socket = socket;
    socket.onopen = () => {
      this.failures = 0;
      this.setConnected(true);
    };
    socket.onmessage = (event) => {
      const envelope = parseEnvelope(event.data);
      if (!envelope) return;
      try {
        this.registry.dispatch(envelope.event, envelope.data);
      } catch {
        // A failing handler costs only this message; the channel stays up.
      }
    };
    socket.onerror = () => socket.close();
    socket.onclose = (event) => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.setConnected(false);
      if (event.code === SESSION_ENDED && this.options.renewSession) this.renew(this.options.renewSession);
      else this.scheduleReconnect();
    };
  }

  /** Connects unless a socket is open or connecting, or a reconnection or renewal is already waiting. */
  ensureConnected(): void {
    if (this.socket === null && this.timer === null && !this.renewing) this.connect();
  }

  subscribe(event: string, handler: EventHandler): () => void {
    return this.registry.subscribe(event, handler);
  }

  /** Sends while open; otherwise the envelope is dropped without a word. */
  send(event: string, data: unknown): void {
    if (this.socket?.readyState === OPEN) this.socket.send(JSON.stringify({ event, data }));
  }

  /** Cancels the pending wait and closes the socket for good. */
  dispose(): void {
    this.disposed = true;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.dropSocket();
    this.setConnected(false);
  }

  private renew(renewSession: () => Promise<boolean>): void {
    this.renewing = true;
    void renewSession().then((renewed) => {
      this.renewing = false;
      if (renewed) this.connect();
    });
  }

  private scheduleReconnect(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    const delay = reconnectDelay(this.failures);
    this.failures += 1;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.connect();
    }, delay);
  }

  /** Closes the current socket without letting its close start another reconnection. */
  private dropSocket(): void {
    const old = this.socket;
    if (!old) return;
    this.socket = null;
    old.onopen = null;
    old.onmessage = null;
    old.onerror = null;
    old.onclose = null;
    old.close();
  }

  private setConnected(connected: boolean): void {
    if (this.connected === connected) return;
    this.connected = connected;
    this.options.onConnectedChange?.(connected);
  }
}
