import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { type FormEvent, useState } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { Button, StatusLine } from "../../../ui";
import { BibleTrail } from "../BibleTrail";
import { AMBER_ON_PALE } from "../tones";
import { concordanceQuery } from "./api";
import { groupByBook } from "./book-groups";
import { countLine } from "./counts";

const SUGGESTIONS = ["amor", "gracia", "fe", "esperanza", "paz", "justicia"];
/** The shortest term looked up. */
const MIN_TERM = 2;

/** Every place a term occurs, by book, as chapter:verse chips that open the reader. */
export function BibleConcordancePage() {
  const api = useApiClient();
  const [text, setText] = useState("");
  const [term, setTerm] = useState<string>();
  const lookup = useQuery({ ...concordanceQuery(api, term ?? ""), enabled: term !== undefined });

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    const trimmed = text.trim();
    if (trimmed.length >= MIN_TERM) setTerm(trimmed);
  };
  const suggest = (word: string) => {
    setText(word);
    setTerm(word);
  };

  return (
    <div className="flex flex-col gap-4">
      <BibleTrail current="Concordancia" />
      <h1 className="text-2xl font-semibold text-stone-900">Concordancia bíblica</h1>
      <form onSubmit={onSubmit} className="flex gap-2">
        <input
          type="search"
          value={text}
          onChange={(event) => setText(event.target.value)}
          placeholder="Buscar término (ej: gracia, amor, fe)..."
          aria-label="Término"
          className="min-w-0 flex-1 rounded-lg border border-stone-300 bg-white px-3 py-2 text-sm text-stone-900 placeholder:text-stone-500"
        />
        <Button type="submit" disabled={text.trim().length < MIN_TERM}>
          Buscar
        </Button>
      </form>
      {term === undefined ? (
        <div className="flex flex-col items-center gap-3 py-8 text-center">
          <p className="text-stone-700">Escribe un término para buscar todas sus ocurrencias en la Biblia</p>
          <div className="flex flex-wrap justify-center gap-2">
            {SUGGESTIONS.map((word) => (
              <button
                key={word}
                type="button"
                onClick={() => suggest(word)}
                className={`rounded-full bg-amber-100 px-3 py-1 text-sm font-medium hover:bg-amber-200 ${AMBER_ON_PALE}`}
              >
                {word}
              </button>
            ))}
          </div>
        </div>
      ) : lookup.isPending ? (
        <StatusLine spinner="large" label="Buscando" className="py-12" />
      ) : lookup.isError ? (
        <p className="py-8 text-center text-stone-700">{`No se encontró el término “${term}” en la concordancia`}</p>
      ) : (
        <>
          <div className="rounded-xl border border-stone-200 bg-white p-4">
            <p className="text-lg font-semibold text-stone-900">{`“${lookup.data.term}”`}</p>
            <p className="text-sm text-stone-700">
              {countLine(lookup.data.occurrences, "ocurrencia", "encontrada")}
            </p>
          </div>
          {groupByBook(lookup.data.references).map((group) => (
            <section
              key={group.bookId}
              aria-labelledby={`termino-${group.bookId}`}
              className="flex flex-col gap-2"
            >
              <h2 id={`termino-${group.bookId}`} className="font-semibold text-stone-900">
                {group.bookName}{" "}
                <span className="font-normal text-stone-600">{`(${group.items.length})`}</span>
              </h2>
              <ul className="flex flex-wrap gap-2">
                {group.items.map((reference) => (
                  <li key={`${reference.chapter}:${reference.verse}`}>
                    <Link
                      to="/bible/$bookId/$chapter"
                      params={{ bookId: reference.bookId, chapter: String(reference.chapter) }}
                      search={{ verse: reference.verse }}
                      className="block rounded-full border border-stone-300 bg-white px-3 py-1 text-sm text-stone-800 hover:border-amber-400"
                    >
                      {`${reference.chapter}:${reference.verse}`}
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
