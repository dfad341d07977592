import { useCallback, useEffect, useRef, useState } from "react";
import { isInShell } from "../../../lib/shell";
import { Alert, Badge, Button, buttonClassName, Icon, Modal } from "../../../ui";
import {
  DISPLAY_ROUTE,
  listMonitors,
  openDisplayWindow,
  preselectedScreen,
  type ScreenInfo,
} from "./windows";

export interface ScreenPickerDialogProps {
  open: boolean;
  onClose: () => void;
  /** Runs once the display window is up (the operator views resync it). */
  onProjected: () => void;
}

// The display window needs a moment to start listening before the operator's resync reaches it.
const SHELL_PROJECTED_DELAY_MS = 800;
const BROWSER_CLOSE_DELAY_MS = 500;
const BROWSER_PROJECTED_DELAY_MS = 1000;

/** Chooses the monitor for the display window and opens it there. */
export function ScreenPickerDialog({ open, onClose, onProjected }: ScreenPickerDialogProps) {
  const inShell = isInShell();
  const [screens, setScreens] = useState<ScreenInfo[] | null>(null);
  const [selected, setSelected] = useState<string | null>(null);
  const [opening, setOpening] = useState(false);
  const [failed, setFailed] = useState(false);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const later = (action: () => void, ms: number) => timers.current.push(setTimeout(action, ms));
  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  const detect = useCallback(async () => {
    setScreens(null);
    const found = await listMonitors().catch(() => []);
    setScreens(found);
    setSelected(preselectedScreen(found)?.id ?? null);
  }, []);

  useEffect(() => {
    if (!open) return;
    setFailed(false);
    void detect();
  }, [open, detect]);

  const chosen = screens?.find((screen) => screen.id === selected);
  const project = async () => {
    if (!chosen) return;
    setOpening(true);
    setFailed(false);
    try {
      await openDisplayWindow(chosen);
      onClose();
      later(onProjected, SHELL_PROJECTED_DELAY_MS);
    } catch {
      setFailed(true);
    } finally {
      setOpening(false);
    }
  };
  const projectInBrowser = () => {
    later(onClose, BROWSER_CLOSE_DELAY_MS);
    later(onProjected, BROWSER_PROJECTED_DELAY_MS);
  };

  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Abrir pantalla de proyeccion"
      footer={
        <>
          <Button variant="ghost" onClick={() => void detect()}>
            Redetectar
          </Button>
          <Button variant="secondary" onClick={onClose}>
            Cancelar
          </Button>
          {inShell ? (
            <Button disabled={!chosen} loading={opening} onClick={() => void project()}>
              Proyectar
            </Button>
          ) : (
            <a
              href={DISPLAY_ROUTE}
              target="_blank"
              rel="noopener"
              onClick={projectInBrowser}
              className={buttonClassName()}
            >
              Proyectar
            </a>
          )}
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <p className="text-stone-600">Selecciona donde mostrar la proyeccion</p>
        {screens === null ? (
          <p role="status">Detectando pantallas...</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {screens.map((screen) => (
              <li key={screen.id}>
                <button
                  type="button"
                  aria-pressed={screen.id === selected}
                  onClick={() => setSelected(screen.id)}
                  className={`flex w-full items-center gap-3 rounded-lg border px-3 py-2 text-left ${
                    screen.id === selected ? "border-amber-600 bg-amber-50" : "border-stone-200"
                  }`}
                >
                  <Icon name={screen.isInternal ? "laptop" : "monitor"} />
                  <span className="flex flex-1 flex-col">
                    <span className="flex items-center gap-2 font-medium text-stone-900">
                      {screen.label}
                      {screen.isPrimary && <Badge tone="grey">Principal</Badge>}
                    </span>
                    <span className="text-sm text-stone-600">{`${screen.width} x ${screen.height}`}</span>
                  </span>
                  {screen.id === selected && <Icon name="check" />}
                </button>
              </li>
            ))}
          </ul>
        )}
        {!inShell && screens !== null && screens.length <= 1 && (
          <p className="text-sm text-stone-600">
            Para detectar pantallas externas, conecta un monitor o proyector. Si usas OBS, configura captura
            de ventana apuntando a la ventana de proyeccion.
          </p>
        )}
        {failed && (
          <Alert variant="error">
            No se pudo abrir la pantalla de proyección. Verifica el monitor e inténtalo de nuevo.
          </Alert>
        )}
      </div>
    </Modal>
  );
}
