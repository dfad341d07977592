import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Alert, MarkedText, StatusLine } from "../../../ui";
import { BibleTrail } from "../BibleTrail";
import { AMBER_TEXT } from "../tones";
import { bibleSearchQuery } from "./api";
import { groupByBook } from "./book-groups";
import { countLine } from "./counts";

/** The verses the server finds for the query of the address, grouped by book, the query marked. */
export function BibleSearchPage({ query }: { query: string }) {
  const api = useApiClient();
  const search = useQuery({ ...bibleSearchQuery(api, query), enabled: query !== "" });

  return (
    <div className="flex flex-col gap-4">
      <BibleTrail current="Búsqueda" />
      <h1 className="text-2xl font-semibold text-stone-900">{`Resultados para “${query}”`}</h1>
      {query === "" ? null : search.isPending ? (
        <StatusLine spinner="large" label="Buscando" className="py-12" />
      ) : search.isError ? (
        <Alert variant="error">Error al realizar la búsqueda</Alert>
      ) : search.data.total === 0 ? (
        <p className="py-8 text-center text-stone-700">{`No se encontraron resultados para “${query}”`}</p>
      ) : (
        <>
          <p className="text-sm text-stone-700">{countLine(search.data.total, "resultado", "encontrado")}</p>
          {groupByBook(search.data.results).map((group) => (
            <section
              key={group.bookId}
              aria-labelledby={`libro-${group.bookId}`}
              className="flex flex-col gap-2"
            >
              <h2 id={`libro-${group.bookId}`} className="text-lg font-semibold text-stone-900">
                {group.bookName}{" "}
                <span className="font-normal text-stone-600">{`(${group.items.length})`}</span>
              </h2>
              <ul className="flex flex-col gap-2">
                {group.items.map((hit) => (
                  <li key={`${hit.chapter}:${hit.verse}`}>
                    <Link
                      to="/bible/$bookId/$chapter"
                      params={{ bookId: hit.bookId, chapter: String(hit.chapter) }}
                      search={{ verse: hit.verse }}
                      className="flex flex-col gap-1 rounded-xl border border-stone-200 bg-white p-4 hover:border-amber-300"
                    >
                      <span className={`text-xs font-semibold ${AMBER_TEXT}`}>
                        {`${hit.bookName} ${hit.chapter}:${hit.verse}`}
                      </span>
                      <span className="font-serif text-stone-900">
                        <MarkedText text={hit.text} query={query} />
                      </span>
                    </Link>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </>
      )}
    </div>
  );
}
