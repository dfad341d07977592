import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Badge, Button, Card, Icon, Input, LoadingSpinner, TextArea } from "../../../ui";
import { Modal } from "../../../ui/Modal";
import { discoverGroupsQuery, groupCalls, groupKeys, myGroupsQuery, type NewGroup } from "./api";
import { PlanProgress } from "./PlanProgress";

const EMPTY: NewGroup = { name: "", description: "", isPublic: true };

function GroupPicture({ imageUrl }: { imageUrl: string | null }) {
  return imageUrl ? (
    <img src={imageUrl} alt="" className="h-12 w-12 rounded-lg object-cover" />
  ) : (
    <span className="inline-flex h-12 w-12 items-center justify-center rounded-lg bg-amber-100 text-amber-900">
      <Icon name="users" />
    </span>
  );
}

export function GroupsPage() {
  const api = useApiClient();
  const queryClient = useQueryClient();
  const calls = groupCalls(api);
  const mine = useQuery(myGroupsQuery(api));
  const discover = useQuery(discoverGroupsQuery(api));
  const [creating, setCreating] = useState(false);
  const [draft, setDraft] = useState<NewGroup>(EMPTY);
  const [failed, setFailed] = useState(false);
  const refreshAll = () => queryClient.invalidateQueries({ queryKey: groupKeys.all });

  const create = useMutation({
    mutationFn: (group: NewGroup) => calls.create(group),
    onMutate: () => setFailed(false),
    onSuccess: async () => {
      setCreating(false);
      setDraft(EMPTY);
      await refreshAll();
    },
    onError: () => setFailed(true),
  });
  const join = useMutation({ mutationFn: (groupId: string) => calls.join(groupId), onSuccess: refreshAll });

  if (mine.isPending || discover.isPending) return <LoadingSpinner />;
  const myGroups = mine.data ?? [];
  const others = discover.data ?? [];

  return (
    <div className="mx-auto flex max-w-5xl flex-col gap-8">
      <div className="flex items-center justify-between">
        <h1 className="text-2xl font-semibold text-stone-900">Grupos</h1>
        <Button onClick={() => setCreating(true)}>Crear grupo</Button>
      </div>

      <section aria-labelledby="my-groups">
        <h2 id="my-groups" className="mb-3 text-lg font-semibold text-stone-900">
          Mis grupos
        </h2>
        {myGroups.length === 0 ? (
          <Card className="p-6 text-center">
            <p className="font-medium text-stone-900">Aún no perteneces a ningún grupo</p>
            <p className="text-sm text-stone-600">Únete a un grupo o crea uno nuevo</p>
          </Card>
        ) : (
          <ul className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
            {myGroups.map((group) => (
              <li key={group.id}>
                <Link
                  to="/groups/$groupId"
                  params={{ groupId: group.id }}
                  className="block h-full rounded-xl border border-stone-200 bg-white p-4 hover:border-amber-400"
                >
                  <div className="mb-2 flex items-center gap-3">
                    <GroupPicture imageUrl={group.imageUrl} />
                    <div>
                      <p className="font-semibold text-stone-900">{group.name}</p>
                      <p className="text-xs text-stone-600">{group.membersCount} miembros</p>
                    </div>
                  </div>
                  <p className="mb-3 line-clamp-2 text-sm text-stone-700">{group.description}</p>
                  {group.plan && (
                    <PlanProgress
                      currentDay={group.plan.currentDay}
                      totalDays={group.plan.totalDays}
                      capped
                    />
                  )}
                </Link>
              </li>
            ))}
          </ul>
        )}
      </section>

      {others.length > 0 && (
        <section aria-labelledby="discover-groups">
          <h2 id="discover-groups" className="mb-3 text-lg font-semibold text-stone-900">
            Descubrir grupos
          </h2>
          <ul className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
            {others.map((group) => (
              <li key={group.id}>
                <Card className="flex h-full flex-col gap-2 p-4">
                  <div className="flex items-center gap-3">
                    <GroupPicture imageUrl={group.imageUrl} />
                    <div>
                      <p className="font-semibold text-stone-900">{group.name}</p>
                      <p className="text-xs text-stone-600">{group.membersCount} miembros</p>
                    </div>
                  </div>
                  <div>
                    <Badge tone="amber">{group.category}</Badge>
                  </div>
                  <p className="line-clamp-2 text-sm text-stone-700">{group.description}</p>
                  {group.plan && (
                    <p className="text-xs text-stone-600">
                      Plan: {group.plan.title} ({group.plan.totalDays} días)
                    </p>
                  )}
                  <Button
                    className="mt-auto w-full"
                    loading={join.isPending && join.variables === group.id}
                    onClick={() => join.mutate(group.id)}
                  >
                    Unirse al grupo
                  </Button>
                </Card>
              </li>
            ))}
          </ul>
        </section>
      )}

      <Modal
        open={creating}
        onClose={() => setCreating(false)}
        title="Crear grupo"
        footer={
          <>
            <Button variant="secondary" onClick={() => setCreating(false)}>
              Cancelar
            </Button>
            <Button
              disabled={draft.name.trim() === ""}
              loading={create.isPending}
              onClick={() =>
                create.mutate({
                  name: draft.name.trim(),
                  description: draft.description.trim(),
                  isPublic: draft.isPublic,
                })
              }
            >
              Crear grupo
            </Button>
          </>
        }
      >
        <div className="flex flex-col gap-4">
          {failed && (
            <p role="alert" className="text-sm text-red-700">
              No se pudo crear el grupo. Inténtalo de nuevo.
            </p>
          )}
          <Input
            label="Nombre del grupo"
            placeholder="Ej: Estudio bíblico de jóvenes"
            maxLength={100}
            value={draft.name}
            onChange={(event) => setDraft({ ...draft, name: event.target.value })}
          />
          <TextArea
            label="Descripción"
            placeholder="Describe el propósito del grupo..."
            maxLength={500}
            rows={3}
            value={draft.description}
            onChange={(event) => setDraft({ ...draft, description: event.target.value })}
          />
          <label className="flex items-center gap-2 text-sm text-stone-800">
            <input
              type="checkbox"
              checked={draft.isPublic}
              onChange={(event) => setDraft({ ...draft, isPublic: event.target.checked })}
            />
            Grupo público (visible para todos)
          </label>
        </div>
      </Modal>
    </div>
  );
}
