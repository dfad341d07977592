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

/** A pill showing the chosen version; opens the server's version list. */
export function VersionSelector({ value, onChange }: VersionSelectorProps) {
  const api = useApiClient();
  const versions = useQuery(versionsQuery(api));
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  const list = versions.data;
  const label = versionLabel(list, value);
  return (
    <div ref={root} className="relative">
      <button
        type="button"
        // The name holds the shown abbreviation too, so that a voice command naming it finds it.
        aria-label={`Seleccionar versión de la Biblia: ${label}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => list && setOpen((was) => !was)}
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
          {list.map((version) => (
            <div
              key={version.id}
              role="option"
              aria-selected={version.id === value}
              tabIndex={-1}
              onClick={() => {
                onChange(version.id);
                setOpen(false);
              }}
              onKeyDown={(event) => {
                if (event.key === "Enter") {
                  onChange(version.id);
                  setOpen(false);
                }
              }}
              className={`flex cursor-pointer items-center justify-between gap-2 px-3 py-2 text-sm hover:bg-stone-50 ${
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
