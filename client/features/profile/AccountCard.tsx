import { Avatar, Badge, Card, CardBody } from "../../ui";
import { memberSince, roleLabel } from "./account-display";
import type { Profile } from "./api";

export interface AccountCardProps {
  /** Who is signed in: shown even when the profile could not be read. */
  account: { id: string; firstName: string; lastName: string; email: string };
  profile: Profile | undefined;
}

export function AccountCard({ account, profile }: AccountCardProps) {
  const person = profile ?? account;
  const since = memberSince(profile?.createdAt);
  return (
    <Card>
      <CardBody className="flex flex-col gap-4 sm:flex-row sm:items-center">
        <Avatar firstName={person.firstName} lastName={person.lastName} size="lg" />
        <div className="flex min-w-0 flex-col gap-1.5">
          <p className="text-xl font-semibold text-stone-900">
            {person.firstName} {person.lastName}
          </p>
          <p className="break-all text-sm text-stone-600">{person.email}</p>
          {profile && (
            <div className="flex flex-wrap gap-2">
              <Badge tone="grey">{roleLabel(profile.role)}</Badge>
              {profile.emailVerified ? (
                <Badge tone="green">Correo verificado</Badge>
              ) : (
                <Badge tone="yellow">Correo no verificado</Badge>
              )}
            </div>
          )}
          {since && <p className="text-sm text-stone-500">Miembro desde {since}</p>}
          {/* Organization admins add members by this id, and this is where a user finds it. */}
          <dl className="flex flex-wrap items-baseline gap-x-2 text-xs text-stone-500">
            <dt>ID de usuario</dt>
            <dd className="select-all break-all font-mono text-stone-600">{person.id}</dd>
          </dl>
        </div>
      </CardBody>
    </Card>
  );
}
