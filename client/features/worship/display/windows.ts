import {
  type CreatedShellWindow,
  createShellWindow,
  findShellWindow,
  isInShell,
  listShellMonitors,
  type ShellMonitor,
  type ShellWindow,
  type ShellWindowOptions,
} from "../../../lib/shell";

/** A monitor the screen picker offers; figures in the units the shell places windows in. */
export interface ScreenInfo {
  id: string;
  label: string;
  width: number;
  height: number;
  isPrimary: boolean;
  isInternal: boolean;
  left: number;
  top: number;
}

/** Where a window goes: a monitor's origin and size. */
export type MonitorBox = Pick<ScreenInfo, "left" | "top" | "width" | "height">;

/** The shell's window service, as the projection windows use it. */
export interface WindowService {
  find(label: string): Promise<ShellWindow | null>;
  create(label: string, options: ShellWindowOptions): Promise<CreatedShellWindow>;
  monitors(): Promise<ShellMonitor[]>;
}

const SHELL_WINDOWS: WindowService = {
  find: findShellWindow,
  create: createShellWindow,
  monitors: listShellMonitors,
};

const DISPLAY_LABEL = "projection";
const STAGE_LABEL = "stage";
export const DISPLAY_ROUTE = "/worship/display";
export const STAGE_ROUTE = "/worship/stage";

/**
 * The shell's monitors as the picker offers them. The shell reports physical pixels and places
 * windows in logical ones: each monitor's figures are divided by its scale factor.
 */
export function screensOfMonitors(monitors: readonly ShellMonitor[]): ScreenInfo[] {
  return monitors.map((monitor, index) => {
    const scale = monitor.scaleFactor > 0 ? monitor.scaleFactor : 1;
    return {
      id: `screen-${index}`,
      label: monitor.name || `Pantalla ${index + 1}`,
      width: Math.round(monitor.size.width / scale),
      height: Math.round(monitor.size.height / scale),
      left: Math.round(monitor.position.x / scale),
      top: Math.round(monitor.position.y / scale),
      isPrimary: index === 0,
      isInternal: index === 0,
    };
  });
}

interface ScreenDetailed {
  label?: string;
  width: number;
  height: number;
  left: number;
  top: number;
  isPrimary?: boolean;
  isInternal?: boolean;
}

type MultiScreenWindow = Window & { getScreenDetails?: () => Promise<{ screens: ScreenDetailed[] }> };

/** The browser's screens: its multi-screen details where offered, else the one screen it knows. */
export async function browserScreens(win: MultiScreenWindow = window): Promise<ScreenInfo[]> {
  try {
    if (win.getScreenDetails) {
      const details = await win.getScreenDetails();
      return details.screens.map((screen, index) => ({
        id: `screen-${index}`,
        label: screen.label || `Pantalla ${index + 1}`,
        width: screen.width,
        height: screen.height,
        left: screen.left,
        top: screen.top,
        isPrimary: Boolean(screen.isPrimary),
        isInternal: Boolean(screen.isInternal),
      }));
    }
  } catch {
    // Refused or failed: the one screen the browser always knows stands in.
  }
  return [
    {
      id: "screen-0",
      label: "Pantalla principal",
      width: win.screen.width,
      height: win.screen.height,
      left: 0,
      top: 0,
      isPrimary: true,
      isInternal: true,
    },
  ];
}

/** The monitors to project on; inside the shell a failure gives none. */
export async function listMonitors(
  inShell = isInShell(),
  service: WindowService = SHELL_WINDOWS,
): Promise<ScreenInfo[]> {
  if (!inShell) return browserScreens();
  try {
    return screensOfMonitors(await service.monitors());
  } catch {
    return [];
  }
}

function openPopUp(route: string, name: string) {
  const opened = window.open(route, name);
  if (!opened) throw new Error("El navegador no permitio abrir la ventana");
  opened.focus();
}

/**
 * Opens the display window, full screen on `monitor` when given, or brings the open one there.
 * Fails when the shell reports the window could not be made, or the browser refuses the pop-up.
 */
export async function openDisplayWindow(
  monitor?: MonitorBox,
  inShell = isInShell(),
  service: WindowService = SHELL_WINDOWS,
): Promise<void> {
  if (!inShell) return openPopUp(DISPLAY_ROUTE, "orvanta-projection");
  const existing = await service.find(DISPLAY_LABEL).catch(() => null);
  if (existing) {
    if (monitor) {
      await existing.setPosition(monitor.left, monitor.top);
      await existing.setSize(monitor.width, monitor.height);
      await existing.setFullscreen(true);
    }
    await existing.setFocus();
    return;
  }
  const created = await service.create(DISPLAY_LABEL, {
    url: DISPLAY_ROUTE,
    title: "Orvanta - Proyeccion",
    fullscreen: true,
    decorations: false,
    alwaysOnTop: true,
    ...(monitor ? { x: monitor.left, y: monitor.top } : {}),
    width: monitor?.width ?? 1920,
    height: monitor?.height ?? 1080,
  });
  await created.created;
}

/** Opens the stage window, or brings the open one forward; its creation is not awaited. */
export async function openStageWindow(
  inShell = isInShell(),
  service: WindowService = SHELL_WINDOWS,
): Promise<void> {
  if (!inShell) return openPopUp(STAGE_ROUTE, "orvanta-stage");
  const existing = await service.find(STAGE_LABEL).catch(() => null);
  if (existing) {
    await existing.setFocus();
    return;
  }
  await service.create(STAGE_LABEL, {
    url: STAGE_ROUTE,
    title: "Orvanta - Escenario",
    width: 1280,
    height: 800,
    fullscreen: false,
    decorations: true,
    alwaysOnTop: false,
  });
}

/** The monitor the picker starts on: the first external one, else the first. */
export function preselectedScreen(screens: readonly ScreenInfo[]): ScreenInfo | undefined {
  return screens.find((screen) => !screen.isInternal) ?? screens[0];
}
