// What the user reads when the server's error answer brings no sentence of its own.
const GENERIC = "Algo salió mal, inténtalo de nuevo en un momento";
const UNAVAILABLE = "El servicio no está disponible, inténtalo de nuevo en un momento";

const STATUS_MESSAGES: Readonly<Record<number, string>> = {
  401: "Correo electrónico o contraseña incorrectos",
  403: "No tienes permiso para realizar esta acción",
  404: "No encontramos lo que buscabas",
  429: "Demasiadas solicitudes, espera un momento e inténtalo de nuevo",
  500: GENERIC,
  502: UNAVAILABLE,
  503: UNAVAILABLE,
};

export function statusMessage(status: number): string {
  return STATUS_MESSAGES[status] ?? GENERIC;
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value : undefined;
}

/** The server's `error` text, else its `message` text, else the status table's sentence. */
export function errorMessage(status: number, body: unknown): string {
  if (body !== null && typeof body === "object") {
    const record = body as Record<string, unknown>;
    const text = nonEmptyText(record.error) ?? nonEmptyText(record.message);
    if (text) return text;
  }
  return statusMessage(status);
}
