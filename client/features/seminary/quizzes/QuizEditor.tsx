import { useId, useState } from "react";
import { failureText } from "../../../lib/api/errors";
import { rangeError, wholeNumberIn } from "../../../lib/forms/whole-number";
import {
  Alert,
  Badge,
  Button,
  Card,
  CardBody,
  CardHeader,
  Input,
  Modal,
  Select,
  TextArea,
} from "../../../ui";
import { STATUS_CHOICES, statusLabel } from "../courses/status";
import { useDeleteQuiz, usePublishQuiz, useSaveQuiz } from "./api";
import { QuestionEditor } from "./QuestionEditor";
import { QuizLoader } from "./QuizLoader";
import { quizBadgeTone } from "./quiz-rules";
import type { Question, Quiz } from "./types";

interface Fields {
  title: string;
  description: string;
  status: string;
  passingScore: string;
}

const fieldsOf = (quiz: Quiz): Fields => ({
  title: quiz.title,
  description: quiz.description ?? "",
  status: quiz.status,
  passingScore: String(quiz.passingScore),
});

type Dialog = "publish" | "delete" | null;
type Notice = { kind: "saved" } | { kind: "error"; text: string } | null;

function QuizForm({ orgId, quiz }: { orgId: string; quiz: Quiz }) {
  const [fields, setFields] = useState(() => fieldsOf(quiz));
  const [savedStatus, setSavedStatus] = useState(quiz.status);
  const [questions, setQuestions] = useState<Question[]>(quiz.questions);
  const [notice, setNotice] = useState<Notice>(null);
  const [scoreError, setScoreError] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [deleted, setDeleted] = useState(false);
  const save = useSaveQuiz(orgId, quiz.id);
  const publish = usePublishQuiz(orgId, quiz.id);
  const remove = useDeleteQuiz(orgId, quiz.id);
  const busy = save.isPending || publish.isPending || remove.isPending;
  const id = useId();

  const change = (patch: Partial<Fields>) => {
    setFields((current) => ({ ...current, ...patch }));
    if (notice?.kind === "saved") setNotice(null);
  };

  const onSave = () => {
    const passingScore = wholeNumberIn(fields.passingScore, 0, 100);
    setScoreError(passingScore === null ? rangeError(0, 100) : null);
    if (passingScore === null) return;
    setNotice(null);
    const sent = {
      title: fields.title,
      description: fields.description === "" ? null : fields.description,
      status: fields.status,
      passingScore,
    };
    save.mutate(sent, {
      onSuccess: () => {
        setSavedStatus(sent.status);
        setNotice({ kind: "saved" });
      },
      onError: (error) =>
        setNotice({ kind: "error", text: failureText(error, "Error al guardar los cambios") }),
    });
  };

  const onPublish = () => {
    setNotice(null);
    publish.mutate(undefined, {
      onSuccess: () => {
        // The form follows, so a later save keeps the quiz published.
        setSavedStatus("published");
        setFields((current) => ({ ...current, status: "published" }));
      },
      onError: (error) =>
        setNotice({ kind: "error", text: failureText(error, "Error al publicar el cuestionario") }),
      onSettled: () => setDialog(null),
    });
  };

  const onDelete = () => {
    setNotice(null);
    remove.mutate(undefined, {
      onSuccess: () => setDeleted(true),
      onError: (error) =>
        setNotice({ kind: "error", text: failureText(error, "Error al eliminar el cuestionario") }),
      onSettled: () => setDialog(null),
    });
  };

  if (deleted)
    return (
      <Alert variant="success" title="Eliminado">
        Cuestionario eliminado correctamente
      </Alert>
    );

  return (
    <>
      <Card role="region" aria-labelledby={`${id}-heading`}>
        <CardHeader className="flex items-center justify-between gap-2">
          <h1 id={`${id}-heading`} className="text-lg font-semibold text-stone-900">
            Editar cuestionario
          </h1>
          <Badge tone={quizBadgeTone(savedStatus)}>{statusLabel(savedStatus)}</Badge>
        </CardHeader>
        <CardBody className="flex flex-col gap-4">
          {notice?.kind === "error" && <Alert variant="error">{notice.text}</Alert>}
          {notice?.kind === "saved" && <Alert variant="success">Cambios guardados correctamente</Alert>}
          <Input
            label="Titulo"
            value={fields.title}
            onChange={(event) => change({ title: event.target.value })}
          />
          <TextArea
            label="Descripcion"
            rows={3}
            placeholder="Descripcion del cuestionario..."
            value={fields.description}
            onChange={(event) => change({ description: event.target.value })}
          />
          <Select
            label="Estado"
            options={STATUS_CHOICES}
            value={fields.status}
            onChange={(event) => change({ status: event.target.value })}
          />
          <Input
            label="Puntaje minimo para aprobar (%)"
            type="number"
            min={0}
            max={100}
            step={1}
            value={fields.passingScore}
            error={scoreError ?? undefined}
            onChange={(event) => change({ passingScore: event.target.value })}
          />
          <div className="flex flex-wrap items-center gap-2">
            <Button
              aria-label="Guardar datos del cuestionario"
              loading={save.isPending}
              disabled={busy}
              onClick={onSave}
            >
              Guardar cambios
            </Button>
            {savedStatus !== "published" && (
              <Button
                variant="secondary"
                aria-label="Publicar cuestionario"
                loading={publish.isPending}
                disabled={busy}
                onClick={() => setDialog("publish")}
              >
                Publicar
              </Button>
            )}
            <div className="ml-auto">
              <Button
                variant="danger"
                aria-label="Eliminar cuestionario"
                loading={remove.isPending}
                disabled={busy}
                onClick={() => setDialog("delete")}
              >
                Eliminar
              </Button>
            </div>
          </div>
        </CardBody>
      </Card>

      <section aria-labelledby={`${id}-questions`} className="flex flex-col gap-4">
        <h2 id={`${id}-questions`} className="text-lg font-semibold text-stone-900">
          {`Preguntas (${questions.length})`}
        </h2>
        {questions.length === 0 ? (
          <Card>
            <CardBody className="text-center text-stone-600">
              Este cuestionario no tiene preguntas todavia.
            </CardBody>
          </Card>
        ) : (
          questions.map((question, index) => (
            <QuestionEditor
              key={question.id}
              orgId={orgId}
              quizId={quiz.id}
              question={question}
              number={index + 1}
              onSaved={(updated) =>
                setQuestions((current) => current.map((q) => (q.id === updated.id ? updated : q)))
              }
            />
          ))
        )}
      </section>

      <Modal
        open={dialog === "publish"}
        onClose={() => !publish.isPending && setDialog(null)}
        title="Publicar cuestionario"
        footer={
          <>
            <Button variant="secondary" disabled={publish.isPending} onClick={() => setDialog(null)}>
              Cancelar
            </Button>
            <Button loading={publish.isPending} onClick={onPublish}>
              Publicar
            </Button>
          </>
        }
      >
        <p className="text-stone-700">
          Una vez publicado, los estudiantes podran acceder a este cuestionario. Asegurate de haber revisado
          todas las preguntas antes de continuar.
        </p>
      </Modal>
      <Modal
        open={dialog === "delete"}
        onClose={() => !remove.isPending && setDialog(null)}
        title="Eliminar cuestionario"
        footer={
          <>
            <Button variant="secondary" disabled={remove.isPending} onClick={() => setDialog(null)}>
              Cancelar
            </Button>
            <Button variant="danger" loading={remove.isPending} onClick={onDelete}>
              Eliminar
            </Button>
          </>
        }
      >
        <p className="text-stone-700">
          Esta accion no se puede deshacer. Se eliminaran todas las preguntas y los intentos de los
          estudiantes asociados a este cuestionario.
        </p>
      </Modal>
    </>
  );
}

/** Edits a quiz and its questions; publishes or deletes it. */
export function QuizEditor({ orgId, quizId }: { orgId: string; quizId: string }) {
  return (
    <QuizLoader orgId={orgId} quizId={quizId}>
      {(quiz) => <QuizForm orgId={orgId} quiz={quiz} />}
    </QuizLoader>
  );
}
