import { useQuery } from "@tanstack/react-query";
import type { ReactNode } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { failureText } from "../../../lib/api/errors";
import { Alert, Badge, StatCard, TitledCard } from "../../../ui";
import { quizResultsQuery } from "./api";
import { QuizFrame } from "./QuizFrame";
import type { QuizResults } from "./types";

const START = new Intl.DateTimeFormat("es-MX", { dateStyle: "short", timeStyle: "short" });

function startTime(timestamp: string): string {
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? timestamp : START.format(date);
}

function ResultsView({ results }: { results: QuizResults }) {
  return (
    <>
      <h1 className="text-2xl font-semibold text-stone-900">{`Resultados: ${results.quiz.title}`}</h1>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-3">
        <StatCard label="Intentos totales" value={results.stats.totalAttempts} />
        <StatCard
          label="Aprobados"
          value={<span className="text-emerald-700">{results.stats.passedCount}</span>}
        />
        <StatCard label="Promedio" value={`${results.stats.averageScore}%`} />
      </div>
      <TitledCard title="Detalle de intentos">
        {results.attempts.length === 0 ? (
          <p className="py-4 text-center text-stone-500">Aun no hay intentos registrados</p>
        ) : (
          <ul className="flex flex-col divide-y divide-stone-200">
            {results.attempts.map((attempt) => {
              const name = attempt.user ? `${attempt.user.firstName} ${attempt.user.lastName}` : "Estudiante";
              return (
                <li
                  key={attempt.id}
                  aria-label={name}
                  className="flex flex-wrap items-center gap-x-4 gap-y-1 py-3"
                >
                  <span className="flex-1 font-medium text-stone-900">{name}</span>
                  <span className="text-sm text-stone-500">{startTime(attempt.startedAt)}</span>
                  <span className="text-sm text-stone-700">
                    {`${attempt.totalScore}/${attempt.maxScore} (${attempt.percentage}%)`}
                  </span>
                  <Badge tone={attempt.passed ? "green" : "red"}>
                    {attempt.passed ? "Aprobado" : "No aprobado"}
                  </Badge>
                </li>
              );
            })}
          </ul>
        )}
      </TitledCard>
    </>
  );
}

/** Every learner's attempts at a quiz, with their figures. */
export function QuizResultsPage({ orgId, slug, quizId }: { orgId: string; slug: string; quizId: string }) {
  const api = useApiClient();
  const results = useQuery(quizResultsQuery(api, orgId, quizId));
  let content: ReactNode;
  if (results.isPending)
    content = (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando resultados...
      </p>
    );
  else if (results.isError)
    content = <Alert variant="error">{failureText(results.error, "Error al cargar los resultados")}</Alert>;
  else if (results.data === null)
    content = <p className="py-8 text-center text-stone-500">No se encontraron resultados</p>;
  else content = <ResultsView results={results.data} />;
  return (
    <QuizFrame orgId={orgId} slug={slug}>
      {content}
    </QuizFrame>
  );
}
