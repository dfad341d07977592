import { Link } from "@tanstack/react-router";
import { useEffect, useState } from "react";
import { Icon } from "../../ui";
import { Flyout, useFlyout } from "./Flyout";
import { badgeText, isLinkActive, isSectionActive, type SidebarItem, type SidebarSection } from "./sidebar";

const LINK = "flex items-center gap-3 rounded-lg px-3 py-2 text-sm transition-colors";
const IDLE = "text-stone-600 hover:bg-stone-100 hover:text-stone-900";
const ACTIVE = "bg-amber-50 font-medium text-amber-800";

function Badge({ count, compact }: { count: number; compact: boolean }) {
  const position = compact ? "absolute -right-0.5 -top-0.5 px-1 text-[10px]" : "ml-auto px-2 text-xs";
  return (
    <span
      className={`${position} rounded-full bg-amber-700 py-0.5 dark:bg-amber-600 font-semibold leading-none text-white`}
    >
      {badgeText(count)}
    </span>
  );
}

export function SidebarItemLink({
  item,
  path,
  collapsed,
}: {
  item: SidebarItem;
  path: string;
  collapsed: boolean;
}) {
  const active = isLinkActive(path, item.to, item.exact);
  return (
    <Link
      to={item.to}
      aria-current={active ? "page" : undefined}
      aria-label={collapsed ? item.label : undefined}
      title={collapsed ? item.label : undefined}
      className={`${LINK} relative ${active ? ACTIVE : IDLE} ${collapsed ? "justify-center" : ""}`}
    >
      <Icon name={item.icon} className="shrink-0" />
      {collapsed ? null : <span className="truncate">{item.label}</span>}
      {item.badge !== undefined ? <Badge count={item.badge} compact={collapsed} /> : null}
    </Link>
  );
}

function SectionChildren({
  section,
  path,
  onChoose,
}: {
  section: SidebarSection;
  path: string;
  onChoose?: () => void;
}) {
  return (
    <ul className="flex flex-col gap-0.5">
      {section.children.map((child) => {
        const active = isLinkActive(path, child.to);
        return (
          <li key={child.to}>
            <Link
              to={child.to}
              onClick={onChoose}
              aria-current={active ? "page" : undefined}
              className={`${LINK} ${active ? ACTIVE : IDLE}`}
            >
              <Icon name={child.icon} className="shrink-0" />
              <span className="truncate">{child.label}</span>
            </Link>
          </li>
        );
      })}
    </ul>
  );
}

export function SidebarSectionNav({
  section,
  path,
  collapsed,
}: {
  section: SidebarSection;
  path: string;
  collapsed: boolean;
}) {
  const active = isSectionActive(path, section.basePath);
  const [open, setOpen] = useState(active);
  // Entering the section by navigation opens it; leaving it keeps whatever the user chose.
  useEffect(() => {
    if (active) setOpen(true);
  }, [active]);

  const flyout = useFlyout({ openOnHover: true });

  const tone = active ? "text-amber-800" : "text-stone-600 hover:bg-stone-100 hover:text-stone-900";
  if (collapsed) {
    return (
      <div className="relative" {...flyout.wrapperProps}>
        <button
          ref={flyout.button}
          type="button"
          aria-label={section.label}
          aria-expanded={flyout.open}
          title={section.label}
          onClick={() => flyout.setOpen((shown) => !shown)}
          className={`${LINK} w-full justify-center ${active ? "bg-amber-50" : ""} ${tone}`}
        >
          <Icon name={section.icon} className="shrink-0" />
        </button>
        {flyout.open ? (
          <Flyout anchor={flyout.wrapperProps.ref} align="top">
            <nav
              aria-label={section.label}
              className="w-56 rounded-lg border border-stone-200 bg-white p-2 shadow-lg"
            >
              <p className="px-3 pb-1 pt-1 text-xs font-semibold uppercase tracking-wide text-stone-500">
                {section.label}
              </p>
              <SectionChildren section={section} path={path} onChoose={flyout.close} />
            </nav>
          </Flyout>
        ) : null}
      </div>
    );
  }
  return (
    <div>
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
        className={`${LINK} w-full ${active ? "font-medium" : ""} ${tone}`}
      >
        <Icon name={section.icon} className="shrink-0" />
        <span className="truncate">{section.label}</span>
        <Icon
          name="chevronDown"
          size={16}
          className={`ml-auto transition-transform ${open ? "rotate-180" : ""}`}
        />
      </button>
      {open ? (
        <div className="ml-4 mt-0.5 border-l border-stone-200 pl-2">
          <SectionChildren section={section} path={path} />
        </div>
      ) : null}
    </div>
  );
}
