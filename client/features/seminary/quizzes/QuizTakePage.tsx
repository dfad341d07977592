import { QuizFrame } from "./QuizFrame";
import { QuizPlayer } from "./QuizPlayer";

export function QuizTakePage({ orgId, slug, quizId }: { orgId: string; slug: string; quizId: string }) {
  return (
    <QuizFrame orgId={orgId} slug={slug}>
      <QuizPlayer orgId={orgId} quizId={quizId} />
    </QuizFrame>
  );
}
