import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { REALTIME_EVENTS } from "../../../lib/contract/events";
import { useWebSocket } from "../../../lib/realtime/WebSocketContext";
import { useAuth } from "../../auth";
import { membersQuery } from "../../organizations";
import { communityKeys, conversationsQuery } from "../api";
import { useChatStatus } from "../ChatStatusContext";
import { conversationCalls, conversationKeys, fetchMessagePage, newestPageQuery } from "./api";
import { ConversationList } from "./ConversationList";
import { conversationName, displayName } from "./display";
import { GroupSettingsPanel } from "./GroupSettingsPanel";
import { type ComposerTarget, MessageInput } from "./MessageInput";
import { MessageList } from "./MessageList";
import { MessageSearch } from "./MessageSearch";
import { NewConversationModal, type NewConversationRequest } from "./NewConversationModal";
import { PinnedMessagesPanel } from "./PinnedMessagesPanel";
import { TypingIndicator } from "./TypingIndicator";
import { deleted, edited, pinned, type Thread, withArrival, withMessage, withOlderPage } from "./thread";
import type { Message } from "./types";
import { TypingList } from "./typing-list";

type Panel = "search" | "pinned" | "settings" | null;

const LIST_REFRESH_MS = 30_000;
const EMPTY_THREAD: Thread = { messages: [], nextCursor: null };

const headerButton = "rounded-md px-2 py-1 text-sm text-stone-700 hover:bg-stone-100";

/** The organization's conversations beside the active one's thread, kept live by the channel. */
export function ChatPage({
  orgId,
  initialConversationId,
}: {
  orgId: string;
  initialConversationId?: string;
}) {
  const { user } = useAuth();
  if (!user) return null;
  return <Chat orgId={orgId} userId={user.id} initialConversationId={initialConversationId} />;
}

function Chat({
  orgId,
  userId,
  initialConversationId,
}: {
  orgId: string;
  userId: string;
  initialConversationId?: string;
}) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  const { subscribe, send } = useWebSocket();
  const { refreshUnread } = useChatStatus();
  const calls = useMemo(() => conversationCalls(api, orgId), [api, orgId]);

  const conversations = useQuery({ ...conversationsQuery(api, orgId), refetchInterval: LIST_REFRESH_MS });
  const members = useQuery(membersQuery(api, orgId));
  const memberList = members.data ?? [];

  const [activeId, setActiveId] = useState<string | null>(initialConversationId ?? null);
  const activeRef = useRef(activeId);
  activeRef.current = activeId;
  const [thread, setThread] = useState<Thread>(EMPTY_THREAD);
  const [loadingOlder, setLoadingOlder] = useState(false);
  const [text, setText] = useState("");
  const [target, setTarget] = useState<ComposerTarget | null>(null);
  const [panel, setPanel] = useState<Panel>(null);
  const [creating, setCreating] = useState(false);
  const [showThread, setShowThread] = useState(initialConversationId !== undefined);
  const [typingNames, setTypingNames] = useState<string[]>([]);
  const [typing] = useState(() => new TypingList(setTypingNames));
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const now = new Date();

  const refreshList = useCallback(
    () => void queryClient.invalidateQueries({ queryKey: communityKeys.conversations(orgId), exact: true }),
    [queryClient, orgId],
  );
  const markRead = useCallback(
    (id: string) =>
      void calls.read(id).then(
        () => {
          refreshList();
          refreshUnread();
        },
        // A failed read is left for the next opening.
        () => undefined,
      ),
    [calls, refreshList, refreshUnread],
  );

  // Opening a conversation: its newest page, read afresh (what changed while it was open lived in
  // this screen's state alone), and the read call.
  useEffect(() => {
    typing.clear();
    setThread(EMPTY_THREAD);
    if (activeId === null) return;
    let current = true;
    queryClient.fetchQuery({ ...newestPageQuery(api, orgId, activeId), staleTime: 0 }).then(
      (page) => current && setThread(page),
      () => undefined,
    );
    markRead(activeId);
    return () => {
      current = false;
    };
  }, [activeId, api, orgId, queryClient, markRead, typing]);

  useEffect(() => () => typing.clear(), [typing]);

  const select = (id: string) => {
    setActiveId(id);
    setShowThread(true);
    setPanel(null);
    setTarget(null);
    setText("");
  };

  const reloadNewestPage = (id: string) => {
    void queryClient.fetchQuery({ ...newestPageQuery(api, orgId, id), staleTime: 0 }).then(
      (page) => activeRef.current === id && setThread(page),
      () => undefined,
    );
  };

  // Live events, registered anew when the conversation, the members or the organization change.
  useEffect(() => {
    const refreshDetail = () => {
      if (activeId)
        void queryClient.invalidateQueries({
          queryKey: conversationKeys.detail(orgId, activeId),
          exact: true,
        });
    };
    const refreshPinned = () => {
      if (activeId)
        void queryClient.invalidateQueries({ queryKey: conversationKeys.pinned(orgId, activeId) });
    };
    const nameOf = (id: string) => {
      const member = memberList.find((m) => m.id === id);
      return member ? displayName(member) : "Alguien";
    };
    const offs = [
      subscribe(REALTIME_EVENTS.messageNew, (data) => {
        const { conversationId, message } = data as { conversationId: string; message: Message };
        if (conversationId === activeId) {
          setThread((t) => withArrival(t, message));
          // Read live, so it does not count as unread.
          markRead(conversationId);
        }
        refreshList();
      }),
      subscribe(REALTIME_EVENTS.messageEdited, (data) => {
        const { message } = data as { message: { id: string; content: string } };
        setThread((t) => withMessage(t, message.id, edited(message.content)));
      }),
      subscribe(REALTIME_EVENTS.messageDeleted, (data) => {
        setThread((t) => withMessage(t, (data as { messageId: string }).messageId, deleted));
      }),
      subscribe(REALTIME_EVENTS.messagePinned, (data) => {
        setThread((t) => withMessage(t, (data as { messageId: string }).messageId, pinned(true)));
        refreshPinned();
      }),
      subscribe(REALTIME_EVENTS.messageUnpinned, (data) => {
        setThread((t) => withMessage(t, (data as { messageId: string }).messageId, pinned(false)));
        refreshPinned();
      }),
      subscribe(REALTIME_EVENTS.typingStart, (data) => {
        const { conversationId, userId: typist } = data as { conversationId: string; userId: string };
        if (conversationId === activeId) typing.start(typist, nameOf(typist));
      }),
      subscribe(REALTIME_EVENTS.typingStop, (data) => {
        const { conversationId, userId: typist } = data as { conversationId?: string; userId: string };
        if (conversationId === undefined || conversationId === activeId) typing.stop(typist);
      }),
      subscribe(REALTIME_EVENTS.participantJoined, refreshDetail),
      subscribe(REALTIME_EVENTS.participantLeft, refreshDetail),
      subscribe(REALTIME_EVENTS.participantKicked, (data) => {
        const { conversationId, userId: kicked } = data as { conversationId: string; userId: string };
        refreshDetail();
        refreshList();
        // Whoever was removed loses the conversation at once.
        if (kicked === userId && conversationId === activeId) {
          setActiveId(null);
          setShowThread(false);
          setPanel(null);
        }
      }),
    ];
    return () => {
      for (const off of offs) off();
    };
  }, [activeId, memberList, orgId, subscribe, queryClient, refreshList, markRead, typing, userId]);

  const loadOlder = () => {
    const id = activeId;
    const cursor = thread.nextCursor;
    if (id === null || cursor === null || loadingOlder) return;
    setLoadingOlder(true);
    fetchMessagePage(api, orgId, id, cursor)
      .then(
        (page) => activeRef.current === id && setThread((t) => withOlderPage(t, page)),
        () => undefined,
      )
      .finally(() => setLoadingOlder(false));
  };

  const onTextChange = (value: string) => {
    setText(value);
    if (activeId !== null) send(REALTIME_EVENTS.typing, { conversationId: activeId });
  };

  const submit = (content: string) => {
    const id = activeId;
    if (id === null) return;
    if (target?.kind === "edit") {
      const messageId = target.messageId;
      void calls.edit(id, messageId, content).then(
        () => {
          setThread((t) => withMessage(t, messageId, edited(content)));
          setTarget(null);
        },
        () => undefined,
      );
      return;
    }
    const replyToId = target?.kind === "reply" ? target.messageId : undefined;
    void calls.send(id, content, replyToId).then(
      (message) => {
        if (activeRef.current === id) setThread((t) => withArrival(t, message));
        setTarget(null);
        refreshList();
      },
      () => undefined,
    );
  };

  const actions = {
    reply: (m: Message) => {
      setTarget({
        kind: "reply" as const,
        messageId: m.id,
        senderName: m.sender ? displayName(m.sender) : "",
        content: m.content ?? "",
      });
    },
    edit: (m: Message) => {
      setTarget({ kind: "edit" as const, messageId: m.id, content: m.content ?? "" });
      setText(m.content ?? "");
      inputRef.current?.focus();
    },
    remove: (m: Message) => {
      if (activeId === null) return;
      void calls.remove(activeId, m.id).then(
        () => setThread((t) => withMessage(t, m.id, deleted)),
        () => undefined,
      );
    },
    togglePin: (m: Message) => {
      if (activeId === null) return;
      const id = activeId;
      void (m.isPinned ? calls.unpin(id, m.id) : calls.pin(id, m.id)).then(
        () => {
          setThread((t) => withMessage(t, m.id, pinned(!m.isPinned)));
          void queryClient.invalidateQueries({ queryKey: conversationKeys.pinned(orgId, id) });
        },
        () => undefined,
      );
    },
  };

  const refreshDetailOf = (id: string) =>
    queryClient.invalidateQueries({ queryKey: conversationKeys.detail(orgId, id), exact: true });

  const create = async (request: NewConversationRequest) => {
    const id = await calls.create(request);
    refreshList();
    select(id);
  };

  const list = conversations.data ?? [];
  const active = list.find((c) => c.id === activeId);
  const togglePanel = (next: Panel) => setPanel((p) => (p === next ? null : next));

  return (
    <div className="flex h-[calc(100vh-8rem)] min-h-96 overflow-hidden rounded-lg border border-stone-200 bg-white">
      <div
        className={`w-full flex-col border-r border-stone-200 lg:flex lg:w-80 ${showThread ? "hidden" : "flex"}`}
      >
        <ConversationList
          conversations={list}
          userId={userId}
          activeId={activeId}
          onSelect={select}
          onNew={() => setCreating(true)}
          now={now}
        />
      </div>
      <section
        aria-label="Conversacion"
        className={`min-w-0 flex-1 flex-col lg:flex ${showThread ? "flex" : "hidden"}`}
      >
        {activeId === null ? (
          <p className="m-auto text-sm text-stone-600">Selecciona una conversacion para comenzar</p>
        ) : (
          <>
            <header className="flex items-center gap-2 border-b border-stone-200 px-4 py-3">
              <button
                type="button"
                className={`${headerButton} lg:hidden`}
                onClick={() => setShowThread(false)}
              >
                Ver conversaciones
              </button>
              <h2 className="min-w-0 flex-1 truncate font-semibold text-stone-900">
                {active ? conversationName(active, userId, "Chat") : "Chat"}
              </h2>
              <button
                type="button"
                className={headerButton}
                aria-pressed={panel === "search"}
                onClick={() => togglePanel("search")}
              >
                Buscar mensajes
              </button>
              <button
                type="button"
                className={headerButton}
                aria-pressed={panel === "pinned"}
                onClick={() => togglePanel("pinned")}
              >
                Mensajes fijados
              </button>
              {active?.type === "group" && (
                <button
                  type="button"
                  className={headerButton}
                  aria-pressed={panel === "settings"}
                  onClick={() => togglePanel("settings")}
                >
                  Configuración del grupo
                </button>
              )}
            </header>
            <div className="flex min-h-0 flex-1">
              <div className="flex min-w-0 flex-1 flex-col">
                <MessageList
                  messages={thread.messages}
                  userId={userId}
                  loadingOlder={loadingOlder}
                  onNearTop={loadOlder}
                  actions={actions}
                  now={now}
                />
                <TypingIndicator names={typingNames} />
                <MessageInput
                  text={text}
                  onTextChange={onTextChange}
                  target={target}
                  onCancelTarget={() => {
                    setTarget(null);
                    setText("");
                  }}
                  onSubmit={submit}
                  inputRef={inputRef}
                />
              </div>
              {panel === "search" && (
                <MessageSearch orgId={orgId} conversationId={activeId} onClose={() => setPanel(null)} />
              )}
              {panel === "pinned" && (
                <PinnedMessagesPanel
                  orgId={orgId}
                  conversationId={activeId}
                  onClose={() => setPanel(null)}
                  onUnpin={(messageId) =>
                    void calls.unpin(activeId, messageId).then(
                      () => {
                        void queryClient.invalidateQueries({
                          queryKey: conversationKeys.pinned(orgId, activeId),
                        });
                        reloadNewestPage(activeId);
                      },
                      () => undefined,
                    )
                  }
                />
              )}
              {panel === "settings" && (
                <GroupSettingsPanel
                  orgId={orgId}
                  conversationId={activeId}
                  userId={userId}
                  members={memberList}
                  onClose={() => setPanel(null)}
                  onRename={async (title) => {
                    await calls.rename(activeId, title);
                    await refreshDetailOf(activeId);
                    refreshList();
                  }}
                  onAdd={async (id) => {
                    await calls.addParticipant(activeId, id);
                    await refreshDetailOf(activeId);
                  }}
                  onRole={(id, role) =>
                    void calls.setRole(activeId, id, role).then(
                      () => refreshDetailOf(activeId),
                      () => undefined,
                    )
                  }
                  onKick={(id) =>
                    void calls.kick(activeId, id).then(
                      () => refreshDetailOf(activeId),
                      () => undefined,
                    )
                  }
                />
              )}
            </div>
          </>
        )}
      </section>
      <NewConversationModal
        open={creating}
        members={memberList}
        userId={userId}
        onCreate={create}
        onClose={() => setCreating(false)}
      />
    </div>
  );
}
