import { Link, useNavigate, useRouterState } from "@tanstack/react-router";
import { useStaffProfile } from "../../features/admin";
import { useAuth } from "../../features/auth";
import { useChatStatus } from "../../features/community";
import { useOrganization } from "../../features/organizations";
import { Icon } from "../../ui";
import { OrganizationSelector } from "./OrganizationSelector";
import { useSidebar } from "./SidebarContext";
import { SidebarItemLink, SidebarSectionNav } from "./SidebarNav";
import { buildSidebar } from "./sidebar";
import { UserBlock } from "./UserBlock";

export function Sidebar() {
  const { user, logout } = useAuth();
  const { organizations, currentOrg, setCurrentOrg, isFeatureEnabled } = useOrganization();
  const { totalUnread } = useChatStatus();
  const { isCollapsed, toggleCollapse } = useSidebar();
  const staff = useStaffProfile(user?.id ?? null);
  const path = useRouterState({ select: (state) => state.location.pathname });
  const navigate = useNavigate();

  const entries = buildSidebar({
    currentOrgId: currentOrg?.id ?? null,
    isFeatureEnabled,
    staff,
    totalUnread,
  });
  const signOut = () => {
    // The local session is gone whatever the server answers; a failed call changes nothing here.
    void logout()
      .catch(() => undefined)
      .then(() => navigate({ to: "/login" }));
  };

  return (
    <aside
      className={`flex h-full shrink-0 flex-col gap-3 border-r border-stone-200 bg-white py-4 transition-[width] duration-200 ${
        isCollapsed ? "w-16" : "w-64"
      }`}
    >
      <Link
        to="/dashboard"
        className={`text-xl font-bold text-stone-900 ${isCollapsed ? "text-center" : "px-6"}`}
      >
        {isCollapsed ? "O" : "Orvanta"}
      </Link>
      <OrganizationSelector
        organizations={organizations}
        current={currentOrg}
        onChoose={setCurrentOrg}
        collapsed={isCollapsed}
      />
      <nav
        aria-label="Navegación principal"
        className={`flex-1 overflow-y-auto ${isCollapsed ? "px-2" : "px-3"}`}
      >
        <ul className="flex flex-col gap-0.5">
          {entries.map((entry) => (
            <li key={entry.kind === "item" ? entry.to : entry.basePath}>
              {entry.kind === "item" ? (
                <SidebarItemLink item={entry} path={path} collapsed={isCollapsed} />
              ) : (
                <SidebarSectionNav section={entry} path={path} collapsed={isCollapsed} />
              )}
            </li>
          ))}
        </ul>
      </nav>
      {user ? <UserBlock user={user} onLogout={signOut} collapsed={isCollapsed} /> : null}
      <button
        type="button"
        onClick={toggleCollapse}
        aria-label={isCollapsed ? "Expandir sidebar" : "Colapsar sidebar"}
        className="mx-auto flex h-9 w-9 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 hover:text-stone-800"
      >
        <Icon name={isCollapsed ? "chevronDoubleRight" : "chevronDoubleLeft"} />
      </button>
    </aside>
  );
}
