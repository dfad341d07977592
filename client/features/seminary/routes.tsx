import { createRoute, lazyRouteComponent, Outlet } from "@tanstack/react-router";
import { FeatureGate, organizationSessionRoute } from "../organizations";

// Screens load on first visit, so the sign-in screen's script carries none of them.
const CoursesPage = lazyRouteComponent(() => import("./courses/CoursesPage"), "CoursesPage");
const CourseDetailPage = lazyRouteComponent(() => import("./courses/CourseDetailPage"), "CourseDetailPage");
const CourseEditorPage = lazyRouteComponent(() => import("./editor/CourseEditorPage"), "CourseEditorPage");
const LessonViewerPage = lazyRouteComponent(() => import("./lessons/LessonViewerPage"), "LessonViewerPage");
const QuizTakePage = lazyRouteComponent(() => import("./quizzes/QuizTakePage"), "QuizTakePage");
const QuizEditorPage = lazyRouteComponent(() => import("./quizzes/QuizEditorPage"), "QuizEditorPage");
const QuizResultsPage = lazyRouteComponent(() => import("./quizzes/QuizResultsPage"), "QuizResultsPage");
const AiChatPage = lazyRouteComponent(() => import("./assistant/AiChatPage"), "AiChatPage");
const AiChatStandalonePage = lazyRouteComponent(
  () => import("./assistant/AiChatStandalonePage"),
  "AiChatStandalonePage",
);

// Each feature's screens hang below one pathless route that carries its gate.
const seminaryGateRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  id: "seminary-gate",
  component: function SeminaryGate() {
    return (
      <FeatureGate feature="seminary">
        <Outlet />
      </FeatureGate>
    );
  },
});

const assistantGateRoute = createRoute({
  getParentRoute: () => organizationSessionRoute,
  id: "assistant-gate",
  component: function AssistantGate() {
    return (
      <FeatureGate feature="aiAssistant">
        <Outlet />
      </FeatureGate>
    );
  },
});

// Every screen starts afresh when its parameters change: opening another course, quiz or
// organization is a new opening. A quiz screen is the quiz's, whichever course slug leads to it.

const coursesRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary",
  remountDeps: ({ params }) => params,
  component: function CoursesRoute() {
    const { orgId } = coursesRoute.useParams();
    return <CoursesPage orgId={orgId} />;
  },
});

// A fixed segment: it wins over a course slug.
const seminaryAssistantRoute = createRoute({
  getParentRoute: () => assistantGateRoute,
  path: "seminary/ai",
  remountDeps: ({ params }) => params,
  component: function SeminaryAssistantRoute() {
    const { orgId } = seminaryAssistantRoute.useParams();
    return <AiChatPage orgId={orgId} />;
  },
});

// A fixed segment: it wins over a course slug.
const newCourseRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/new",
  remountDeps: ({ params }) => params,
  component: function NewCourseRoute() {
    const { orgId } = newCourseRoute.useParams();
    return <CourseEditorPage orgId={orgId} />;
  },
});

const courseEditRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/$courseSlug/edit",
  remountDeps: ({ params }) => params,
  component: function CourseEditRoute() {
    const { orgId, courseSlug } = courseEditRoute.useParams();
    return <CourseEditorPage orgId={orgId} slug={courseSlug} />;
  },
});

const courseRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/$courseSlug",
  remountDeps: ({ params }) => params,
  component: function CourseRoute() {
    const { orgId, courseSlug } = courseRoute.useParams();
    return <CourseDetailPage orgId={orgId} slug={courseSlug} />;
  },
});

const lessonRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/$courseSlug/lessons/$lessonId",
  remountDeps: ({ params }) => params,
  component: function LessonRoute() {
    const { orgId, courseSlug, lessonId } = lessonRoute.useParams();
    return <LessonViewerPage orgId={orgId} slug={courseSlug} lessonId={lessonId} />;
  },
});

const quizTakeRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/$courseSlug/quizzes/$quizId",
  remountDeps: ({ params: { orgId, quizId } }) => ({ orgId, quizId }),
  component: function QuizTakeRoute() {
    const { orgId, courseSlug, quizId } = quizTakeRoute.useParams();
    return <QuizTakePage orgId={orgId} slug={courseSlug} quizId={quizId} />;
  },
});

const quizEditRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/$courseSlug/quizzes/$quizId/edit",
  remountDeps: ({ params: { orgId, quizId } }) => ({ orgId, quizId }),
  component: function QuizEditRoute() {
    const { orgId, courseSlug, quizId } = quizEditRoute.useParams();
    return <QuizEditorPage orgId={orgId} slug={courseSlug} quizId={quizId} />;
  },
});

const quizResultsRoute = createRoute({
  getParentRoute: () => seminaryGateRoute,
  path: "seminary/$courseSlug/quizzes/$quizId/results",
  remountDeps: ({ params: { orgId, quizId } }) => ({ orgId, quizId }),
  component: function QuizResultsRoute() {
    const { orgId, courseSlug, quizId } = quizResultsRoute.useParams();
    return <QuizResultsPage orgId={orgId} slug={courseSlug} quizId={quizId} />;
  },
});

const assistantRoute = createRoute({
  getParentRoute: () => assistantGateRoute,
  path: "ai-chat",
  remountDeps: ({ params }) => params,
  component: function AssistantRoute() {
    const { orgId } = assistantRoute.useParams();
    return <AiChatStandalonePage orgId={orgId} />;
  },
});

export const seminaryRoutes = [
  seminaryGateRoute.addChildren([
    coursesRoute,
    newCourseRoute,
    courseRoute,
    courseEditRoute,
    lessonRoute,
    quizTakeRoute,
    quizEditRoute,
    quizResultsRoute,
  ]),
  assistantGateRoute.addChildren([seminaryAssistantRoute, assistantRoute]),
] as const;
