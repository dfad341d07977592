import type { ShellBridge } from "../shell/detect";

/** What the shell's update check offers: a newer release and the handle to install it. */
export interface UpdateOffer {
  rid: number;
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
}

export type UpdateFlowOutcome = "no-update" | "declined" | "restarting" | "failed";

export interface UpdateFlowDeps {
  bridge: ShellBridge;
  /** Asks a yes/no question; the shell shows the page's confirmation box as a native dialog. */
  confirm: (message: string) => boolean;
}

export function updateQuestion(version: string): string {
  return `Hay una nueva versión disponible (${version}). ¿Quieres actualizar ahora? La aplicación se reiniciará al terminar.`;
}

function asOffer(value: unknown): UpdateOffer | null {
  if (value === null || value === undefined) return null;
  const offer = value as Partial<UpdateOffer>;
  if (typeof offer.rid !== "number" || typeof offer.version !== "string") {
    throw new Error("La respuesta de la comprobación de actualizaciones no es válida");
  }
  return offer as UpdateOffer;
}

/**
 * Check, ask, install and restart. Nothing is shown when there is no update or anything fails: the
 * program carries on with the version it runs, and the next window start tries again.
 */
export async function runUpdateFlow({ bridge, confirm }: UpdateFlowDeps): Promise<UpdateFlowOutcome> {
  try {
    const offer = asOffer(await bridge.invoke("update:check"));
    if (!offer) return "no-update";
    if (!confirm(updateQuestion(offer.version))) return "declined";
    await bridge.invoke("update:download-and-install", { rid: offer.rid });
    await bridge.invoke("process:restart");
    return "restarting";
  } catch {
    return "failed";
  }
}
