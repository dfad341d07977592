import { useQuery } from "@tanstack/react-query";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { parallelQuery } from "./api";

interface ParallelColumnProps {
  bookId: string;
  chapter: number;
  primaryVersion: string;
  parallelVersion: string;
}

/** The same chapter in the second version, as plain text; absent while loading or failed. */
export function ParallelColumn({ bookId, chapter, primaryVersion, parallelVersion }: ParallelColumnProps) {
  const api = useApiClient();
  const parallel = useQuery(parallelQuery(api, bookId, chapter, primaryVersion, parallelVersion));
  if (!parallel.data) return null;
  return (
    <section aria-label={`Versión paralela ${parallelVersion.toUpperCase()}`} className="min-w-0 flex-1">
      <h3 className="mb-2 text-xs font-semibold tracking-wide text-stone-600">
        {parallelVersion.toUpperCase()}
      </h3>
      <div className="font-serif text-[1.1rem] leading-[1.85] text-stone-800">
        {parallel.data.v2.verses.map((v) => (
          <span key={v.verse}>
            <sup className="mr-0.5 text-[0.65em] font-bold text-stone-600">{v.verse}</sup>
            {v.text}{" "}
          </span>
        ))}
      </div>
    </section>
  );
}
