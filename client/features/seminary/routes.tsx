import { createRoute, lazyRouteComponent } from "@tanstack/react-router";
import { FeatureGate, organizationSessionRoute } from "../organizations";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const CoursesPage = lazyRouteComponent(() => import("./CoursesPage"), "CoursesPage");
const CourseDetailPage = lazyRouteComponent(() => import("./CourseDetailPage"), "CourseDetailPage");
const QuizTakePage = lazyRouteComponent(() => import("./QuizTakePage"), "QuizTakePage");
const QuizEditorPage = lazyRouteComponent(() => import("./QuizEditorPage"), "QuizEditorPage");
const QuizResultsPage = lazyRouteComponent(() => import("./QuizResultsPage"), "QuizResultsPage");
const AiChatPage = lazyRouteComponent(() => import("./AiChatPage"), "AiChatPage");
const AiChatStandalonePage = lazyRouteComponent(
  () => import("./AiChatStandalonePage"),
  "AiChatStandalonePage",
);

// Every screen is keyed by its parameters: opening another course, quiz or organization starts
// the screen afresh, as each opening does.

const coursesRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "seminary",
  component: function CoursesRoute() {
    const { orgId } = coursesRoute.useParams();
    return (
      <FeatureGate feature="seminary">
        <CoursesPage key={orgId} orgId={orgId} />
      </FeatureGate>
    );
  },
});

// A fixed segment: it wins over a course slug.
const seminaryAssistantRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "seminary/ai",
  component: function SeminaryAssistantRoute() {
    const { orgId } = seminaryAssistantRoute.useParams();
    return (
      <FeatureGate feature="aiAssistant">
        <AiChatPage key={orgId} orgId={orgId} />
      </FeatureGate>
    );
  },
});

const courseRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "seminary/$courseSlug",
  component: function CourseRoute() {
    const { orgId, courseSlug } = courseRoute.useParams();
    return (
      <FeatureGate feature="seminary">
        <CourseDetailPage key={`${orgId}/${courseSlug}`} orgId={orgId} slug={courseSlug} />
      </FeatureGate>
    );
  },
});

const quizTakeRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "seminary/$courseSlug/quizzes/$quizId",
  component: function QuizTakeRoute() {
    const { orgId, courseSlug, quizId } = quizTakeRoute.useParams();
    return (
      <FeatureGate feature="seminary">
        <QuizTakePage key={`${orgId}/${quizId}`} orgId={orgId} slug={courseSlug} quizId={quizId} />
      </FeatureGate>
    );
  },
});

const quizEditRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "seminary/$courseSlug/quizzes/$quizId/edit",
  component: function QuizEditRoute() {
    const { orgId, courseSlug, quizId } = quizEditRoute.useParams();
    return (
      <FeatureGate feature="seminary">
        <QuizEditorPage key={`${orgId}/${quizId}`} orgId={orgId} slug={courseSlug} quizId={quizId} />
      </FeatureGate>
    );
  },
});

const quizResultsRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "seminary/$courseSlug/quizzes/$quizId/results",
  component: function QuizResultsRoute() {
    const { orgId, courseSlug, quizId } = quizResultsRoute.useParams();
    return (
      <FeatureGate feature="seminary">
        <QuizResultsPage key={`${orgId}/${quizId}`} orgId={orgId} slug={courseSlug} quizId={quizId} />
      </FeatureGate>
    );
  },
});

const assistantRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  path: "ai-chat",
  component: function AssistantRoute() {
    const { orgId } = assistantRoute.useParams();
    return (
      <FeatureGate feature="aiAssistant">
        <AiChatStandalonePage key={orgId} orgId={orgId} />
      </FeatureGate>
    );
  },
});

export const seminaryRoutes = [
  coursesRoute,
  seminaryAssistantRoute,
  courseRoute,
  quizTakeRoute,
  quizEditRoute,
  quizResultsRoute,
  assistantRoute,
] as const;
