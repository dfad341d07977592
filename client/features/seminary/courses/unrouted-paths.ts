// Addresses of the seminary screens that have no route yet: creating a course, the course editor
// and the lesson page. A typed link can only name a route that exists, so these stay plain
// addresses; each gives way to a typed link when its screen's route lands.

const seminaryPath = (orgId: string) => `/organizations/${encodeURIComponent(orgId)}/seminary`;
const coursePagePath = (orgId: string, slug: string) => `${seminaryPath(orgId)}/${encodeURIComponent(slug)}`;

export const newCoursePath = (orgId: string) => `${seminaryPath(orgId)}/new`;
export const courseEditPath = (orgId: string, slug: string) => `${coursePagePath(orgId, slug)}/edit`;
export const lessonPath = (orgId: string, slug: string, lessonId: string) =>
  `${coursePagePath(orgId, slug)}/lessons/${encodeURIComponent(lessonId)}`;
