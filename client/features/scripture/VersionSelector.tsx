import { useQuery } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { Icon } from "../../ui";
import { versionsQuery } from "./api";
import { AMBER_ON_PALE } from "./tones";
import { versionLabel } from "./versions";

interface VersionSelectorProps {
  value: string;
  onChange: (versionId: string) => void;
}

/** The option a key moves to in a list of `count`, from `index`; null for any other key. */
function movedTo(key: string, index: number, count: number): number | null {
  if (key === "ArrowDown") return Math.min(index + 1, count - 1);
  if (key === "ArrowUp") return Math.max(index - 1, 0);
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  return null;
}

/**
 * A pill showing the chosen version; opens the server's version list. With the keyboard: Enter,
 * Space or the arrows open it on the chosen version, the arrows, Home and End move, Enter or
 * Space choose, Escape closes it, and the pill takes the focus back.
 */
export function VersionSelector({ value, onChange }: VersionSelectorProps) {
  const api = useApiClient();
  const versions = useQuery(versionsQuery(api));
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const pill = useRef<HTMLButtonElement>(null);
  const options = useRef<(HTMLDivElement | null)[]>([]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  useEffect(() => {
    if (open) options.current[active]?.focus();
  }, [open, active]);

  const list = versions.data;
  const label = versionLabel(list, value);
  const openList = () => {
    if (!list) return;
    setActive(
      Math.max(
        0,
        list.findIndex((version) => version.id === value),
      ),
    );
    setOpen(true);
  };
  const close = () => {
    setOpen(false);
    pill.current?.focus();
  };
  const choose = (versionId: string) => {
    onChange(versionId);
    close();
  };
  return (
    <div ref={root} className="relative">
      <button
        ref={pill}
        type="button"
        // The name holds the shown abbreviation too, so that a voice command naming it finds it.
        aria-label={`Seleccionar versión de la Biblia: ${label}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => (open ? setOpen(false) : openList())}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown" || event.key === "ArrowUp") {
            event.preventDefault();
            openList();
          }
        }}
        className="flex items-center gap-1 rounded-full border border-stone-300 bg-white px-3 py-1 text-xs font-semibold text-stone-700 hover:bg-stone-50"
      >
        <span>{label}</span>
        <Icon name="chevronDown" size={14} />
      </button>
      {open && list && (
        <div
          role="listbox"
          aria-label="Versiones de la Biblia"
          className="absolute left-0 z-20 mt-1 w-64 overflow-hidden rounded-lg border border-stone-200 bg-white py-1 shadow-lg"
        >
          {list.map((version, index) => (
            <div
              key={version.id}
              ref={(element) => {
                options.current[index] = element;
              }}
              role="option"
              aria-selected={version.id === value}
              tabIndex={index === active ? 0 : -1}
              onClick={() => choose(version.id)}
              onKeyDown={(event) => {
                const next = movedTo(event.key, index, list.length);
                if (next !== null) {
                  event.preventDefault();
                  setActive(next);
                } else if (event.key === "Enter" || event.key === " ") {
                  event.preventDefault();
                  choose(version.id);
                } else if (event.key === "Escape") {
                  event.preventDefault();
                  close();
                } else if (event.key === "Tab") {
                  setOpen(false);
                }
              }}
              className={`flex cursor-pointer items-center justify-between gap-2 px-3 py-2 text-sm hover:bg-stone-50 focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-amber-700 ${
                version.id === value ? `bg-amber-50 font-semibold ${AMBER_ON_PALE}` : "text-stone-700"
              }`}
            >
              <span>{version.name}</span>
              <span className="text-xs text-stone-600">{version.abbreviation}</span>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
