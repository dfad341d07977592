import { useQuery } from "@tanstack/react-query";
import { useRouter, useRouterState } from "@tanstack/react-router";
import type { MouseEvent, ReactNode } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { useAuth } from "../auth";
import { versionsQuery } from "./api";
import { ReaderVersionProvider, useReaderVersion } from "./ReaderVersionContext";
import { SearchInput } from "./SearchInput";
import { AMBER_ON_PALE } from "./tones";
import { useWideWindow } from "./use-wide-window";
import { DEFAULT_PRIMARY_VERSION, startingVersion } from "./versions";

interface SubNavLinkProps {
  to: string;
  label: string;
  isCurrent: (path: string) => boolean;
}

const OTHER_SCREENS = ["/bible/search", "/bible/concordance", "/bible/collections"];
const isReaderPath = (path: string) => !OTHER_SCREENS.some((prefix) => path.startsWith(prefix));

function SubNavLink({ to, label, isCurrent }: SubNavLinkProps) {
  const router = useRouter();
  const current = useRouterState({ select: (state) => isCurrent(state.location.pathname) });
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    event.preventDefault();
    router.history.push(to);
  };
  return (
    <a
      href={to}
      onClick={onClick}
      aria-current={current ? "page" : undefined}
      className={`rounded-lg px-3 py-1.5 text-sm font-medium ${
        current ? "bg-stone-900 text-white" : "text-stone-700 hover:bg-stone-100"
      }`}
    >
      {label}
    </a>
  );
}

/** Names the version being read: the reading pane's, else the one a reader would start with. */
function VersionBadge() {
  const api = useApiClient();
  const versions = useQuery(versionsQuery(api));
  const { versionId } = useReaderVersion();
  if (!versions.data) return null;
  const id = versionId ?? startingVersion(versions.data, DEFAULT_PRIMARY_VERSION, 0);
  const version = versions.data.find((v) => v.id === id);
  if (!version) return null;
  return (
    <span
      title="Versión en uso"
      className={`rounded-full bg-amber-100 px-3 py-1 text-xs font-semibold ${AMBER_ON_PALE}`}
    >
      {version.abbreviation}
    </span>
  );
}

/** The frame of every Bible screen: sub-navigation, the text search box and the version badge. */
export function BibleLayout({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  const wide = useWideWindow();
  return (
    <ReaderVersionProvider>
      <div className="flex flex-col gap-4">
        <div className="flex flex-wrap items-center gap-3">
          <nav aria-label="Biblia" className="flex gap-1">
            <SubNavLink to="/bible" label="Navegación" isCurrent={isReaderPath} />
            <SubNavLink
              to="/bible/concordance"
              label="Concordancia"
              isCurrent={(path) => path.startsWith("/bible/concordance")}
            />
            {isAuthenticated && (
              <SubNavLink
                to="/bible/collections"
                label="Colecciones"
                isCurrent={(path) => path.startsWith("/bible/collections")}
              />
            )}
          </nav>
          <div className="ml-auto flex items-center gap-3">
            <SearchInput />
            {wide && <VersionBadge />}
          </div>
        </div>
        {children}
      </div>
    </ReaderVersionProvider>
  );
}
