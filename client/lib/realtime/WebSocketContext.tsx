import {
  createContext,
  type ReactNode,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import { type ChannelOptions, RealtimeChannel } from "./channel";
import { type EventHandler, HandlerRegistry } from "./registry";

export interface WebSocketContextValue {
  isConnected: boolean;
  subscribe: (event: string, handler: EventHandler) => () => void;
  send: (event: string, data: unknown) => void;
}

export const WebSocketContext = createContext<WebSocketContextValue | null>(null);

export interface WebSocketStateProviderProps {
  /** True while a user is signed in. */
  signedIn: boolean;
  channel: Omit<ChannelOptions, "registry" | "onConnectedChange">;
  children: ReactNode;
}

/**
 * Owns the window's channel: connects when it starts, and again when a session begins while
 * nothing is open or waiting; closes for good when torn down.
 */
export function WebSocketStateProvider({
  signedIn,
  channel: options,
  children,
}: WebSocketStateProviderProps) {
  // Screens may subscribe before the channel exists (their effects run first); the registry
  // outlives every socket and channel of this window.
  const [registry] = useState(() => new HandlerRegistry());
  const channelRef = useRef<RealtimeChannel | null>(null);
  const [isConnected, setIsConnected] = useState(false);
  const optionsRef = useRef(options);
  optionsRef.current = options;

  useEffect(() => {
    const channel = new RealtimeChannel({
      ...optionsRef.current,
      registry,
      onConnectedChange: setIsConnected,
    });
    channelRef.current = channel;
    channel.connect();
    return () => {
      channel.dispose();
      if (channelRef.current === channel) channelRef.current = null;
    };
  }, [registry]);

  useEffect(() => {
    if (signedIn) channelRef.current?.ensureConnected();
  }, [signedIn]);

  const subscribe = useCallback(
    (event: string, handler: EventHandler) => registry.subscribe(event, handler),
    [registry],
  );
  const send = useCallback((event: string, data: unknown) => channelRef.current?.send(event, data), []);
  const value = useMemo(() => ({ isConnected, subscribe, send }), [isConnected, subscribe, send]);
  return <WebSocketContext.Provider value={value}>{children}</WebSocketContext.Provider>;
}

export function useWebSocket(): WebSocketContextValue {
  const value = useContext(WebSocketContext);
  if (!value) throw new Error("useWebSocket must be used inside WebSocketProvider");
  return value;
}
