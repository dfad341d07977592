// How the account card words the profile record.

const ROLE_LABELS = new Map([
  ["student", "Estudiante"],
  ["teacher", "Maestro"],
  ["admin", "Administrador"],
  ["superadmin", "Superadministrador"],
]);

/** The account role's label; a role without one is shown as it comes. */
export function roleLabel(role: string): string {
  return ROLE_LABELS.get(role) ?? role;
}

/**
 * The sign-up date in Mexican Spanish long form ("5 de marzo de 2025"), in the viewer's own
 * time zone unless one is given; null when the date is missing or unreadable.
 */
export function memberSince(createdAt: string | null | undefined, timeZone?: string): string | null {
  if (!createdAt) return null;
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return null;
  return new Intl.DateTimeFormat("es-MX", {
    day: "numeric",
    month: "long",
    year: "numeric",
    timeZone,
  }).format(date);
}
