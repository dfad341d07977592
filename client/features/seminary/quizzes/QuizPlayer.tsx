import { useRef, useState } from "react";
import { failureText } from "../../../lib/api/errors";
import { useCountdown } from "../../../lib/time/use-countdown";
import { Alert, Badge, Button, Card, CardBody, Icon, TitledCard } from "../../../ui";
import { useSubmitAttempt } from "./api";
import { QuestionCard } from "./QuestionCard";
import { QuizLoader } from "./QuizLoader";
import {
  type Answers,
  attemptAnswers,
  correctCount,
  formatClock,
  isTimeLow,
  outcomesOf,
  remainingText,
  withAnswer,
} from "./quiz-rules";
import type { AttemptResult, Quiz } from "./types";

function Countdown({ seconds }: { seconds: number }) {
  const clock = formatClock(seconds);
  return (
    <div
      role="timer"
      aria-label={`Tiempo restante: ${clock}`}
      className={`flex shrink-0 items-center gap-2 rounded-full px-3 py-1.5 font-mono text-sm font-semibold ${
        isTimeLow(seconds) ? "bg-red-600 text-white" : "bg-stone-100 text-stone-800"
      }`}
    >
      <Icon name="clock" size={18} />
      <span aria-hidden="true">{clock}</span>
    </div>
  );
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <span>
      {label} <strong className="text-stone-900">{value}</strong>
    </span>
  );
}

function Separator() {
  return (
    <span aria-hidden="true" className="hidden text-stone-400 sm:inline">
      |
    </span>
  );
}

function ResultView({ quiz, result }: { quiz: Quiz; result: AttemptResult }) {
  const outcomes = outcomesOf(result);
  return (
    <>
      <TitledCard title="Resultados del cuestionario" bodyClassName="flex flex-col items-center gap-3 py-6">
        <p className={`text-5xl font-bold ${result.passed ? "text-emerald-700" : "text-red-600"}`}>
          {`${result.percentage}%`}
        </p>
        <Badge tone={result.passed ? "green" : "red"}>{result.passed ? "Aprobado" : "No aprobado"}</Badge>
        <div className="flex flex-wrap justify-center gap-4 text-sm text-stone-600">
          <Figure label="Puntuacion:" value={`${result.totalScore}/${result.maxScore}`} />
          <Figure label="Correctas:" value={`${correctCount(result)}/${quiz.questions.length}`} />
        </div>
      </TitledCard>
      <ol aria-label="Revision de respuestas" className="flex flex-col gap-4">
        {quiz.questions.map((question, index) => {
          const entry = outcomes.get(question.id);
          return (
            <li key={question.id}>
              <QuestionCard
                question={question}
                number={index + 1}
                selected={entry?.stored}
                outcome={entry?.outcome}
                disabled
              />
            </li>
          );
        })}
      </ol>
    </>
  );
}

function QuizSession({ orgId, quiz }: { orgId: string; quiz: Quiz }) {
  const [answers, setAnswers] = useState<Answers>(() => new Map());
  const submit = useSubmitAttempt(orgId, quiz.id);
  const result = submit.data;
  // The countdown's own submission sends what is answered at that moment.
  const answersRef = useRef(answers);
  answersRef.current = answers;
  const remaining = useCountdown(
    quiz.timeLimit != null ? quiz.timeLimit * 60 : null,
    !submit.isPending && result === undefined,
    () => submit.mutate(attemptAnswers(answersRef.current)),
  );

  const count = quiz.questions.length;
  const answered = answers.size;

  return (
    <>
      <Card>
        <CardBody className="flex items-start justify-between gap-4">
          <div className="flex flex-col gap-1">
            <h1 className="text-2xl font-semibold text-stone-900">{quiz.title}</h1>
            {quiz.description && <p className="text-stone-600">{quiz.description}</p>}
          </div>
          {remaining !== null && result === undefined && <Countdown seconds={remaining} />}
        </CardBody>
      </Card>

      {result !== undefined ? (
        <ResultView quiz={quiz} result={result} />
      ) : (
        <>
          <div className="flex flex-col gap-1 text-sm text-stone-600 sm:flex-row sm:gap-3">
            <Figure label="Puntaje minimo para aprobar:" value={`${quiz.passingScore}%`} />
            <Separator />
            <Figure label="Preguntas:" value={String(count)} />
            <Separator />
            <Figure label="Respondidas:" value={`${answered}/${count}`} />
          </div>

          <ol aria-label="Preguntas" className="flex flex-col gap-4">
            {quiz.questions.map((question, index) => (
              <li key={question.id}>
                <QuestionCard
                  question={question}
                  number={index + 1}
                  selected={answers.get(question.id)}
                  onAnswer={(answer) => setAnswers((current) => withAnswer(current, question.id, answer))}
                  disabled={submit.isPending}
                />
              </li>
            ))}
          </ol>

          {submit.isError && (
            <Alert variant="error" title="Error al enviar">
              {failureText(submit.error, "Error al enviar las respuestas")}
            </Alert>
          )}

          <div className="flex flex-col items-center gap-3 sm:flex-row sm:justify-between">
            <p className="text-sm text-stone-600">{remainingText(count, answered)}</p>
            <Button
              size="lg"
              aria-label="Enviar respuestas del cuestionario"
              loading={submit.isPending}
              disabled={answered === 0}
              onClick={() => submit.mutate(attemptAnswers(answers))}
            >
              Enviar respuestas
            </Button>
          </div>
        </>
      )}
    </>
  );
}

/** Taking a quiz: the questions, the countdown of a timed one, then the result and its review. */
export function QuizPlayer({ orgId, quizId }: { orgId: string; quizId: string }) {
  return (
    <QuizLoader orgId={orgId} quizId={quizId}>
      {(quiz) => <QuizSession orgId={orgId} quiz={quiz} />}
    </QuizLoader>
  );
}
