// Addresses of the seminary's screens, some of them drawn by other screens of the seminary.
const seg = encodeURIComponent;

export const seminaryPath = (orgId: string) => `/organizations/${seg(orgId)}/seminary`;
export const newCoursePath = (orgId: string) => `${seminaryPath(orgId)}/new`;
export const coursePagePath = (orgId: string, slug: string) => `${seminaryPath(orgId)}/${seg(slug)}`;
export const courseEditPath = (orgId: string, slug: string) => `${coursePagePath(orgId, slug)}/edit`;
export const lessonPath = (orgId: string, slug: string, lessonId: string) =>
  `${coursePagePath(orgId, slug)}/lessons/${seg(lessonId)}`;
