import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Badge, Button, Card, Icon, LoadingSpinner, TextArea } from "../../../ui";
import { groupCalls, groupKeys, groupQuery } from "./api";
import { PlanProgress } from "./PlanProgress";
import { repliesLabel } from "./plan-progress";

function Initial({ firstName, avatarUrl }: { firstName: string; avatarUrl: string | null }) {
  return avatarUrl ? (
    <img src={avatarUrl} alt="" className="h-9 w-9 rounded-full object-cover" />
  ) : (
    <span className="inline-flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-amber-100 text-sm font-semibold text-amber-900">
      {firstName.charAt(0).toUpperCase()}
    </span>
  );
}

const postDate = (iso: string) =>
  new Date(iso).toLocaleString("es-MX", {
    month: "short",
    day: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  });

export function GroupDetailPage({ groupId }: { groupId: string }) {
  const api = useApiClient();
  const queryClient = useQueryClient();
  const calls = groupCalls(api);
  const group = useQuery(groupQuery(api, groupId));
  const [text, setText] = useState("");
  const refresh = () => queryClient.invalidateQueries({ queryKey: groupKeys.detail(groupId) });
  const checkIn = useMutation({ mutationFn: () => calls.checkIn(groupId), onSuccess: refresh });
  const post = useMutation({
    mutationFn: (content: string) => calls.post(groupId, content),
    onSuccess: async () => {
      setText("");
      await refresh();
    },
  });

  const trail = (
    <nav aria-label="Ruta" className="mb-4 text-sm text-stone-600">
      <Link to="/groups" className="text-amber-800 underline">
        Grupos
      </Link>{" "}
      / {group.data?.name ?? "Cargando..."}
    </nav>
  );
  if (group.isPending)
    return (
      <div className="mx-auto max-w-5xl">
        {trail}
        <LoadingSpinner />
      </div>
    );
  if (group.isError || !group.data)
    return (
      <div className="mx-auto max-w-5xl">
        {trail}
        <p className="text-stone-800">No se pudo cargar el grupo</p>
        <Link to="/groups" className="text-amber-800 underline">
          Volver a grupos
        </Link>
      </div>
    );
  const g = group.data;
  const rest = g.membersCount - g.members.length;

  return (
    <div className="mx-auto max-w-5xl">
      {trail}
      <div className="grid gap-6 lg:grid-cols-3">
        <div className="flex flex-col gap-6 lg:col-span-2">
          <Card className="p-6">
            <div className="flex items-center gap-4">
              {g.imageUrl ? (
                <img src={g.imageUrl} alt="" className="h-16 w-16 rounded-xl object-cover" />
              ) : (
                <span className="inline-flex h-16 w-16 items-center justify-center rounded-xl bg-amber-100 text-amber-900">
                  <Icon name="users" size={28} />
                </span>
              )}
              <div>
                <h1 className="text-2xl font-semibold text-stone-900">{g.name}</h1>
                <p className="text-sm text-stone-600">{g.membersCount} miembros</p>
                <div className="mt-1 flex gap-2">
                  <Badge tone="amber">{g.category}</Badge>
                  {g.isPublic && <Badge tone="green">Público</Badge>}
                </div>
              </div>
            </div>
            {g.description && <p className="mt-4 text-stone-700">{g.description}</p>}
          </Card>

          {g.plan && (
            <Card className="flex flex-col gap-3 p-6">
              <h2 className="text-lg font-semibold text-stone-900">Check-in diario</h2>
              <p className="text-sm text-stone-700">Plan: {g.plan.title}</p>
              <PlanProgress currentDay={g.plan.currentDay} totalDays={g.plan.totalDays} capped={false} />
              {g.plan.todayCompleted ? (
                <Button disabled>
                  <Icon name="check" size={16} /> Completado hoy
                </Button>
              ) : (
                <Button loading={checkIn.isPending} onClick={() => checkIn.mutate()}>
                  Completar día
                </Button>
              )}
            </Card>
          )}

          <Card className="flex flex-col gap-4 p-6">
            <h2 className="text-lg font-semibold text-stone-900">Conversación</h2>
            <TextArea
              label="Publicar en el grupo"
              placeholder="Comparte algo con el grupo..."
              rows={3}
              value={text}
              onChange={(event) => setText(event.target.value)}
            />
            <div className="flex justify-end">
              <Button
                disabled={text.trim() === ""}
                loading={post.isPending}
                onClick={() => post.mutate(text.trim())}
              >
                Publicar
              </Button>
            </div>
            {g.discussions.length === 0 ? (
              <div className="text-center">
                <p className="font-medium text-stone-900">Aún no hay mensajes</p>
                <p className="text-sm text-stone-600">Sé el primero en compartir algo</p>
              </div>
            ) : (
              <ul className="flex flex-col gap-4">
                {g.discussions.map((d) => (
                  <li key={d.id} className="flex gap-3">
                    <Initial firstName={d.author.firstName} avatarUrl={d.author.avatarUrl} />
                    <div className="min-w-0">
                      <p className="text-sm">
                        <span className="font-semibold text-stone-900">
                          {d.author.firstName} {d.author.lastName}
                        </span>{" "}
                        <span className="text-stone-600">{postDate(d.createdAt)}</span>
                      </p>
                      <p className="break-words whitespace-pre-wrap text-stone-800">{d.content}</p>
                      {repliesLabel(d.repliesCount) && (
                        <p className="text-xs text-stone-600">{repliesLabel(d.repliesCount)}</p>
                      )}
                    </div>
                  </li>
                ))}
              </ul>
            )}
          </Card>
        </div>

        <Card className="h-fit p-6">
          <h2 className="mb-3 text-lg font-semibold text-stone-900">Miembros ({g.membersCount})</h2>
          <ul className="flex flex-col gap-3">
            {g.members.map((m) => (
              <li key={m.id} className="flex items-center gap-3">
                <Initial firstName={m.firstName} avatarUrl={m.avatarUrl} />
                <div>
                  <p className="text-sm text-stone-900">
                    {m.firstName} {m.lastName}
                  </p>
                  {m.role !== "member" && <p className="text-xs text-stone-600">{m.role}</p>}
                </div>
              </li>
            ))}
          </ul>
          {rest > 0 && <p className="mt-3 text-sm text-stone-600">y {rest} más</p>}
        </Card>
      </div>
    </div>
  );
}
