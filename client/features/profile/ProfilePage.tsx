import { StatusLine } from "../../ui";
import type { User } from "../auth";
import { useAuth } from "../auth";
import { AccountCard } from "./AccountCard";
import { AppearanceCard } from "./AppearanceCard";
import { useProfile } from "./api";
import { PasswordCard } from "./PasswordCard";
import { PersonalInfoCard } from "./PersonalInfoCard";

/** The signed-in user's account, personal information, appearance and password. */
export function ProfilePage() {
  const { user } = useAuth();
  // Drawn behind the session guard, so a user is known; nothing to show otherwise.
  return user ? <ProfileScreen user={user} /> : null;
}

function ProfileScreen({ user }: { user: User }) {
  const profile = useProfile(user.id);
  // A failed re-read keeps the record already shown; only a profile never read counts as failed.
  const loadFailed = profile.isError && profile.data === undefined;
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6">
      <h1 className="text-2xl font-semibold text-stone-900">Mi perfil</h1>
      {profile.isPending ? (
        <StatusLine>Cargando perfil...</StatusLine>
      ) : (
        <>
          <AccountCard account={user} profile={profile.data} />
          <PersonalInfoCard userId={user.id} profile={profile.data} loadFailed={loadFailed} />
          <AppearanceCard />
          <PasswordCard />
        </>
      )}
    </div>
  );
}
