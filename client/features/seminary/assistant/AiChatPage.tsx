import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useRef, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { failureText } from "../../../lib/api/errors";
import { Alert, SideColumn } from "../../../ui";
import { AiUsageBadge } from "./AiUsageBadge";
import { AssistantWelcome } from "./AssistantWelcome";
import {
  openingConversationsQuery,
  useAsk,
  useCreateConversation,
  useDeleteConversation,
  useReadConversation,
} from "./api";
import { ConversationList, NewConversationButton } from "./ConversationList";
import { ConversationPane } from "./ConversationPane";
import type { AiConversation } from "./types";

/** The seminary's assistant: conversations about the courses, held only while the page is shown. */
export function AiChatPage({ orgId }: { orgId: string }) {
  const api = useApiClient();
  // Read afresh on every visit, whatever another page left in the cache.
  const list = useQuery(openingConversationsQuery(api, orgId));
  const [open, setOpen] = useState<AiConversation | null>(null);
  const [error, setError] = useState<string | null>(null);
  const create = useCreateConversation(orgId);
  const read = useReadConversation(orgId);
  const remove = useDeleteConversation(orgId);
  const ask = useAsk(orgId);
  // Only the conversation asked for last may open: an earlier, slower read is dropped.
  const wanted = useRef<string | null>(null);

  if (list.isPending)
    return (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando...
      </p>
    );

  const startNew = () => {
    create.mutate(undefined, {
      onSuccess: (conversation) => {
        wanted.current = conversation.id;
        setOpen(conversation);
      },
      onError: () => setError("Error al crear la conversacion"),
    });
  };

  const openConversation = (id: string) => {
    wanted.current = id;
    read.mutate(id, {
      onSuccess: (conversation) => {
        if (wanted.current === conversation.id) setOpen(conversation);
      },
      onError: () => setError("Error al cargar la conversacion"),
    });
  };

  const deleteConversation = (id: string) => {
    remove.mutate(id, {
      onSuccess: () => {
        if (wanted.current === id) wanted.current = null;
        setOpen((current) => (current?.id === id ? null : current));
      },
      onError: () => setError("Error al eliminar la conversacion"),
    });
  };

  const send = (message: string) => {
    if (open === null || ask.isPending) return;
    setError(null);
    setOpen({
      ...open,
      messages: [...open.messages, { role: "user", content: message, timestamp: new Date().toISOString() }],
    });
    ask.mutate(
      { conversationId: open.id, message },
      {
        onSuccess: ({ conversation }) =>
          setOpen((current) => (current?.id === conversation.id ? conversation : current)),
        onError: (failure) => setError(failureText(failure, "Error al enviar el mensaje")),
      },
    );
  };

  const shownError = error ?? (list.isError ? "Error al cargar las conversaciones" : null);

  return (
    <>
      <SideColumn
        title="Conversaciones"
        titleAside={<NewConversationButton disabled={create.isPending} onClick={startNew} />}
      >
        <AiUsageBadge orgId={orgId} />
        <ConversationList
          conversations={list.data ?? []}
          openId={open?.id ?? null}
          deleteLabel="Eliminar conversacion"
          onOpen={openConversation}
          onDelete={deleteConversation}
        />
      </SideColumn>
      <div className="mx-auto flex max-w-4xl flex-col gap-4">
        <h1 className="sr-only">Asistente IA</h1>
        <Link
          to="/organizations/$orgId/seminary"
          params={{ orgId }}
          className="self-start text-sm font-medium text-amber-800 underline-offset-2 hover:underline"
        >
          Volver al seminario
        </Link>
        {shownError && <Alert variant="error">{shownError}</Alert>}
        {open ? (
          <ConversationPane
            key={open.id}
            title={open.title}
            messages={open.messages}
            thinking={ask.isPending && ask.variables?.conversationId === open.id}
            height={400}
            onSend={send}
          />
        ) : (
          <AssistantWelcome
            text="Inicia una nueva conversacion para preguntar sobre temas del seminario, teologia o tus lecciones."
            action="Nueva conversacion"
            busy={create.isPending}
            onStart={startNew}
          />
        )}
      </div>
    </>
  );
}
