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
import { REALTIME_EVENTS } from "../../lib/contract/events";
import type { EventHandler } from "../../lib/realtime/registry";

export interface ChatStatusContextValue {
  totalUnread: number;
  /** Recount now (after reading a conversation, say). */
  refreshUnread: () => void;
}

const ChatStatusContext = createContext<ChatStatusContextValue | null>(null);

export interface ChatStatusStateProviderProps {
  signedIn: boolean;
  orgId: string | null;
  subscribe: (event: string, handler: EventHandler) => () => void;
  /** The organization's total of unread messages. */
  countUnread: (orgId: string) => Promise<number>;
  children: ReactNode;
}

/** Keeps the unread total of the current organization, recounting on every new message. */
export function ChatStatusStateProvider({
  signedIn,
  orgId,
  subscribe,
  countUnread,
  children,
}: ChatStatusStateProviderProps) {
  const [total, setTotal] = useState(0);
  const generation = useRef(0);
  const target = signedIn ? orgId : null;

  const recount = useCallback(async () => {
    if (target === null) return;
    const mine = ++generation.current;
    try {
      const count = await countUnread(target);
      if (mine === generation.current) setTotal(count);
    } catch {
      // A failed count leaves the badge as it was.
    }
  }, [target, countUnread]);

  useEffect(() => {
    if (target === null) {
      generation.current += 1;
      setTotal(0);
      return;
    }
    void recount();
  }, [target, recount]);

  // The handler reads the newest recount, so it follows whichever organization is current.
  const recountRef = useRef(recount);
  recountRef.current = recount;
  useEffect(() => subscribe(REALTIME_EVENTS.messageNew, () => void recountRef.current()), [subscribe]);

  const refreshUnread = useCallback(() => void recountRef.current(), []);
  const value = useMemo(() => ({ totalUnread: total, refreshUnread }), [total, refreshUnread]);
  return <ChatStatusContext.Provider value={value}>{children}</ChatStatusContext.Provider>;
}

export function useChatStatus(): ChatStatusContextValue {
  const value = useContext(ChatStatusContext);
  if (!value) throw new Error("useChatStatus must be used inside ChatStatusProvider");
  return value;
}
