import { useQuery } from "@tanstack/react-query";
import { type ReactNode, useRef, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { failureText } from "../../../lib/api/errors";
import { Alert, QueryError, SideColumn, Spinner } from "../../../ui";
import { AiUsageBadge } from "./AiUsageBadge";
import { AssistantWelcome } from "./AssistantWelcome";
import {
  conversationQuery,
  conversationsQuery,
  useAskAndReread,
  useCreateConversation,
  useDeleteConversation,
} from "./api";
import { ConversationList, NewConversationButton } from "./ConversationList";
import { ConversationPane } from "./ConversationPane";
import type { AiMessage } from "./types";

/** The general assistant: conversations kept in the shared cache, questions shown until answered. */
export function AiChatStandalonePage({ orgId }: { orgId: string }) {
  const api = useApiClient();
  const list = useQuery(conversationsQuery(api, orgId));
  const [openId, setOpenId] = useState<string | null>(null);
  const conversation = useQuery({ ...conversationQuery(api, orgId, openId ?? ""), enabled: openId !== null });
  // Questions sent but not yet in the conversation as read from the server.
  const [pending, setPending] = useState<AiMessage[]>([]);
  const [error, setError] = useState<string | null>(null);
  const create = useCreateConversation(orgId);
  const remove = useDeleteConversation(orgId);
  const ask = useAskAndReread(orgId);
  const openRef = useRef(openId);
  openRef.current = openId;

  const openConversation = (id: string | null) => {
    setOpenId(id);
    setPending([]);
  };

  const startNew = () => {
    create.mutate(undefined, {
      onSuccess: (created) => openConversation(created.id),
      onError: () => setError("Error al crear la conversación"),
    });
  };

  const deleteConversation = (id: string) => {
    remove.mutate(id, {
      onSuccess: () => {
        if (openRef.current === id) openConversation(null);
      },
      onError: () => setError("Error al eliminar la conversación"),
    });
  };

  const send = (message: string) => {
    if (openId === null || ask.isPending) return;
    const conversationId = openId;
    setError(null);
    setPending((current) => [
      ...current,
      { role: "user", content: message, timestamp: new Date().toISOString() },
    ]);
    ask.mutate(
      { conversationId, message },
      {
        onSuccess: ({ conversationArrived }) => {
          if (conversationArrived && openRef.current === conversationId) setPending([]);
        },
        onError: (failure) => setError(failureText(failure, "Error al enviar el mensaje")),
      },
    );
  };

  let panelList: ReactNode;
  if (list.isPending)
    panelList = (
      <div role="status" className="flex justify-center py-4 text-amber-700">
        <Spinner className="h-5 w-5" />
        <span className="sr-only">Cargando...</span>
      </div>
    );
  else if (list.isError) panelList = <QueryError onRetry={() => void list.refetch()} />;
  else
    panelList = (
      <ConversationList
        conversations={list.data}
        openId={openId}
        deleteLabel="Eliminar conversación"
        onOpen={openConversation}
        onDelete={deleteConversation}
      />
    );

  return (
    <>
      <SideColumn
        title="Conversaciones"
        titleAside={<NewConversationButton disabled={create.isPending} onClick={startNew} />}
      >
        <AiUsageBadge orgId={orgId} />
        {panelList}
      </SideColumn>
      <div className="mx-auto flex max-w-4xl flex-col gap-4">
        <h1 className="sr-only">Asistente IA</h1>
        {error && <Alert variant="error">{error}</Alert>}
        {openId !== null ? (
          <ConversationPane
            key={openId}
            title={conversation.data?.title ?? "Conversación"}
            messages={[...(conversation.data?.messages ?? []), ...pending]}
            loading={conversation.isPending}
            failed={conversation.isError}
            thinking={ask.isPending && ask.variables?.conversationId === openId}
            height={500}
            followsEnd
            onSend={send}
          />
        ) : (
          <AssistantWelcome
            text="Inicia una conversación para preguntar sobre la Biblia, teología, alabanza, o cualquier tema de tu ministerio."
            action="Nueva conversación"
            busy={create.isPending}
            onStart={startNew}
          />
        )}
      </div>
    </>
  );
}
