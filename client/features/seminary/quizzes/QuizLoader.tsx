import { useQuery } from "@tanstack/react-query";
import type { ReactNode } from "react";
import { useApiClient } from "../../../lib/api/ApiClientContext";
import { failureText } from "../../../lib/api/errors";
import { Alert } from "../../../ui";
import { quizQuery } from "./api";
import type { Quiz } from "./types";

/** Reads a quiz, saying so while it loads or fails, and hands it to `children` once it arrived. */
export function QuizLoader({
  orgId,
  quizId,
  children,
}: {
  orgId: string;
  quizId: string;
  children: (quiz: Quiz) => ReactNode;
}) {
  const api = useApiClient();
  const quiz = useQuery(quizQuery(api, orgId, quizId));
  if (quiz.isPending)
    return (
      <p role="status" className="py-8 text-center text-stone-500">
        Cargando cuestionario...
      </p>
    );
  if (quiz.isError)
    return (
      <Alert variant="error" title="Error">
        {failureText(quiz.error, "Error al cargar el cuestionario")}
      </Alert>
    );
  return children(quiz.data);
}
