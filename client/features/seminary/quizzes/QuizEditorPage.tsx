import { QuizEditor } from "./QuizEditor";
import { QuizFrame } from "./QuizFrame";

export function QuizEditorPage({ orgId, slug, quizId }: { orgId: string; slug: string; quizId: string }) {
  return (
    <QuizFrame orgId={orgId} slug={slug}>
      <QuizEditor orgId={orgId} quizId={quizId} />
    </QuizFrame>
  );
}
