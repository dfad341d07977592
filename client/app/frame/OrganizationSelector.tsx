import type { Organization } from "../../features/organizations";
import { Icon } from "../../ui";
import { Flyout, useFlyout } from "./Flyout";

const NONE_CHOSEN = "Seleccionar organización";

export interface OrganizationSelectorProps {
  organizations: Organization[];
  current: Organization | null;
  onChoose: (org: Organization) => void;
  collapsed: boolean;
}

export function OrganizationSelector({
  organizations,
  current,
  onChoose,
  collapsed,
}: OrganizationSelectorProps) {
  // The list opens on a press (or Enter); Escape, leaving it with Tab or a press outside closes it.
  const { open, setOpen, close, button, wrapperProps } = useFlyout({ openOnHover: false });
  if (organizations.length === 0) return null;

  const list = (
    <ul className="flex flex-col gap-0.5" aria-label="Organizaciones">
      {organizations.map((org) => {
        const isCurrent = org.id === current?.id;
        return (
          <li key={org.id}>
            <button
              type="button"
              aria-current={isCurrent ? "true" : undefined}
              onClick={() => {
                onChoose(org);
                close();
                // The list is gone: keyboard users go on from the selector itself.
                button.current?.focus();
              }}
              className={`w-full truncate rounded-md px-3 py-2 text-left text-sm ${
                isCurrent ? "bg-amber-50 font-medium text-amber-800" : "text-stone-700 hover:bg-stone-100"
              }`}
            >
              {org.name}
            </button>
          </li>
        );
      })}
    </ul>
  );

  if (collapsed) {
    return (
      <div className="relative px-2" {...wrapperProps}>
        <button
          ref={button}
          type="button"
          aria-label={current?.name ?? NONE_CHOSEN}
          aria-expanded={open}
          onClick={() => setOpen((shown) => !shown)}
          className="mx-auto flex h-10 w-10 items-center justify-center rounded-lg border border-stone-200 bg-white font-semibold text-stone-800 hover:bg-stone-50"
        >
          {current ? current.name.charAt(0).toUpperCase() : "?"}
        </button>
        {open ? (
          <Flyout anchor={wrapperProps.ref} align="top">
            <div className="w-60 rounded-lg border border-stone-200 bg-white p-2 shadow-lg">
              <p className="px-3 pb-1 pt-1 text-xs font-semibold uppercase tracking-wide text-stone-500">
                Organización
              </p>
              {list}
            </div>
          </Flyout>
        ) : null}
      </div>
    );
  }
  return (
    <div className="relative px-3" {...wrapperProps}>
      <button
        ref={button}
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
        className="flex w-full items-center gap-2 rounded-lg border border-stone-200 bg-white px-3 py-2 text-left text-sm font-medium text-stone-800 hover:bg-stone-50"
      >
        <span className="truncate">{current?.name ?? NONE_CHOSEN}</span>
        <Icon
          name="chevronDown"
          size={16}
          className={`ml-auto shrink-0 transition-transform ${open ? "rotate-180" : ""}`}
        />
      </button>
      {open ? (
        <div className="absolute left-3 right-3 top-full z-40 mt-1 rounded-lg border border-stone-200 bg-white p-1 shadow-lg">
          {list}
        </div>
      ) : null}
    </div>
  );
}
