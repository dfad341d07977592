// Records and a signed-in organization for the seminary's screen tests.
import { HttpResponse, http } from "msw";
import type { SetupServer } from "msw/node";
import { API } from "../../test-utils/app";
import { organization, signedInWith } from "../../test-utils/organizations";
import type { Course, CourseSummary } from "./courses/types";
import type { Question, Quiz } from "./quizzes/types";

export const ORG = "o1";
export const ORG_API = `${API}/api/organizations/${ORG}`;

/** Signed in to organization o1 with `role` and the seminary and the assistant on (unless `features` says). */
export function signedInToSeminary(
  server: SetupServer,
  role = "member",
  features: Record<string, boolean> = { seminary: true, aiAssistant: true },
) {
  signedInWith(server, () => [organization({ id: ORG, role, enabledFeatures: features })]);
}

export function courseSummary(
  overrides: Partial<CourseSummary> & Pick<CourseSummary, "id" | "slug" | "title">,
) {
  return {
    description: null,
    status: "published",
    thumbnailUrl: null,
    instructor: { firstName: "Lucía", lastName: "Torres" },
    isEnrolled: false,
    enrollmentCount: 0,
    ...overrides,
  } satisfies CourseSummary;
}

export function course(overrides: Partial<Course> & Pick<Course, "id" | "slug" | "title">): Course {
  return {
    description: null,
    status: "published",
    instructor: { firstName: "Lucía", lastName: "Torres" },
    modules: [],
    ...overrides,
  };
}

export function question(
  overrides: Partial<Question> & Pick<Question, "id" | "type" | "question">,
): Question {
  return { options: null, points: 1, ...overrides };
}

export const THREE_QUESTIONS: Question[] = [
  question({
    id: "q1",
    type: "multiple_choice",
    question: "¿Quien escribio Romanos?",
    options: ["Pedro", "Pablo", "Juan"],
    points: 1,
  }),
  question({ id: "q2", type: "true_false", question: "Jesus nacio en Belen", points: 5 }),
  question({ id: "q3", type: "short_answer", question: "Nombra un evangelio", points: 2 }),
];

export function quiz(overrides: Partial<Quiz> = {}): Quiz {
  return {
    id: "z1",
    title: "Quiz: Introduccion",
    description: "Repaso de la leccion",
    status: "draft",
    passingScore: 70,
    timeLimit: null,
    questions: THREE_QUESTIONS,
    ...overrides,
  };
}

/** Answers GET `path` (below the organization) with `{ data }`. */
export function answerGet(server: SetupServer, path: string, data: unknown) {
  server.use(http.get(`${ORG_API}${path}`, () => HttpResponse.json({ data })));
}
