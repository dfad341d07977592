import { Link } from "@tanstack/react-router";
import { Avatar, Icon } from "../../ui";
import { Flyout, useFlyout } from "./Flyout";

export interface UserBlockProps {
  user: { firstName: string; lastName: string; email: string };
  onLogout: () => void;
  collapsed: boolean;
}

function Actions({ onLogout }: { onLogout: () => void }) {
  return (
    <div className="flex flex-col gap-0.5">
      <Link
        to="/profile"
        className="flex items-center gap-2 rounded-md px-2 py-1.5 text-sm text-stone-700 hover:bg-stone-100"
      >
        <Icon name="profile" size={16} />
        Mi perfil
      </Link>
      <button
        type="button"
        onClick={onLogout}
        className="flex items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm text-stone-700 hover:bg-stone-100"
      >
        <Icon name="logout" size={16} />
        Cerrar sesión
      </button>
    </div>
  );
}

export function UserBlock({ user, onLogout, collapsed }: UserBlockProps) {
  const flyout = useFlyout({ openOnHover: true });
  const fullName = `${user.firstName} ${user.lastName}`;
  const identity = (
    <div className="min-w-0">
      <p className="truncate text-sm font-medium text-stone-900">{fullName}</p>
      <p className="truncate text-xs text-stone-500">{user.email}</p>
    </div>
  );
  if (collapsed) {
    return (
      <div className="relative flex justify-center" {...flyout.wrapperProps}>
        <button
          ref={flyout.button}
          type="button"
          aria-label="Opciones de usuario"
          aria-expanded={flyout.open}
          onClick={() => flyout.setOpen((shown) => !shown)}
          className="rounded-full"
        >
          <Avatar firstName={user.firstName} lastName={user.lastName} size="sm" />
        </button>
        {flyout.open ? (
          <Flyout anchor={flyout.wrapperProps.ref} align="bottom">
            <div className="w-60 rounded-lg border border-stone-200 bg-white p-3 shadow-lg">
              {identity}
              <div className="mt-2 border-t border-stone-100 pt-2">
                <Actions onLogout={onLogout} />
              </div>
            </div>
          </Flyout>
        ) : null}
      </div>
    );
  }
  return (
    <div className="px-3">
      <div className="flex items-center gap-3 px-2 py-2">
        <Avatar firstName={user.firstName} lastName={user.lastName} size="sm" />
        {identity}
      </div>
      <Actions onLogout={onLogout} />
    </div>
  );
}
