import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { Icon } from "../../ui";
import { crossReferencesQuery } from "./api";
import { AMBER_TEXT } from "./tones";

interface CrossReferencePanelProps {
  bookId: string;
  chapter: number;
  verse: number;
  onClose: () => void;
}

/** The references of one verse, each a link to its passage; nothing while empty or failed. */
export function CrossReferencePanel({ bookId, chapter, verse, onClose }: CrossReferencePanelProps) {
  const api = useApiClient();
  const references = useQuery(crossReferencesQuery(api, bookId, chapter, verse));
  if (!references.data || references.data.length === 0) return null;
  return (
    <aside
      aria-label="Referencias cruzadas"
      className="sticky top-0 flex w-56 shrink-0 flex-col gap-2 self-start rounded-lg border border-stone-200 bg-white p-3"
    >
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold text-stone-800">Referencias cruzadas</h3>
        <button
          type="button"
          aria-label="Cerrar referencias"
          onClick={onClose}
          className="rounded p-1 text-stone-500 hover:bg-stone-100"
        >
          <Icon name="close" size={14} />
        </button>
      </div>
      <p className="text-xs text-stone-600">v. {verse}</p>
      <ul className="flex flex-col gap-1 text-sm">
        {references.data.map((reference) => (
          <li key={`${reference.bookId}-${reference.chapter}-${reference.verse}`}>
            <Link
              to="/bible/$bookId/$chapter"
              params={{ bookId: reference.bookId, chapter: String(reference.chapter) }}
              search={{ verse: reference.verse }}
              className={`${AMBER_TEXT} hover:underline`}
            >
              {reference.bookName} {reference.chapter}:{reference.verse}
            </Link>
          </li>
        ))}
      </ul>
    </aside>
  );
}
