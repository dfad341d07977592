// The projection workspace has no route yet: a typed link can only name a route that exists, so
// its address stays plain until the workspace lands.

export const projectionWorkspacePath = (orgId: string) =>
  `/organizations/${encodeURIComponent(orgId)}/worship/project`;
