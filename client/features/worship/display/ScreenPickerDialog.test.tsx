import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SHELL_BRIDGE_GLOBAL } from "../../../lib/shell";
import { ScreenPickerDialog } from "./ScreenPickerDialog";

const MONITORS = [
  { name: "Integrada", scaleFactor: 1, position: { x: 0, y: 0 }, size: { width: 1440, height: 900 } },
  { name: "Proyector", scaleFactor: 1, position: { x: 1440, y: 0 }, size: { width: 1920, height: 1080 } },
];

/** A stand-in for the shell: its monitors, its open windows, and whether creating one fails. */
function installShell(openWindows: string[], createFails = false) {
  const calls: string[] = [];
  (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL] = {
    windowLabel: "main",
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push(`${command} ${JSON.stringify(args ?? {})}`);
      if (command === "window:available-monitors") return MONITORS;
      if (command === "window:get-all-windows") return openWindows;
      if (command === "window:create" && createFails) throw new Error("sin ventana");
      return null;
    }),
    listen: vi.fn(async () => async () => {}),
  };
  return calls;
}

afterEach(() => {
  delete (globalThis as Record<string, unknown>)[SHELL_BRIDGE_GLOBAL];
});

function renderPicker() {
  const onClose = vi.fn();
  const onProjected = vi.fn();
  render(<ScreenPickerDialog open onClose={onClose} onProjected={onProjected} />);
  return {
    onClose,
    onProjected,
    dialog: screen.getByRole("dialog", { name: "Abrir pantalla de proyeccion" }),
  };
}

describe("the screen picker", () => {
  it("starts on the external monitor and opens the display there, then lets the operator resync", async () => {
    const calls = installShell(["projection"]);
    const { onClose, onProjected, dialog } = renderPicker();
    expect(within(dialog).getByText("Selecciona donde mostrar la proyeccion")).toBeInTheDocument();
    const projector = await within(dialog).findByRole("button", { name: /Proyector/ });
    expect(projector).toHaveAttribute("aria-pressed", "true");
    expect(projector).toHaveTextContent("1920 x 1080");
    expect(within(dialog).getByRole("button", { name: /Integrada/ })).toHaveTextContent("Principal");

    await userEvent.click(within(dialog).getByRole("button", { name: "Proyectar" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(calls).toContain('window:set-position {"label":"projection","x":1440,"y":0}');
    expect(calls).toContain('window:set-fullscreen {"label":"projection","fullscreen":true}');
    await waitFor(() => expect(onProjected).toHaveBeenCalledOnce(), { timeout: 5000 });

    const detections = calls.filter((call) => call.startsWith("window:available-monitors")).length;
    await userEvent.click(within(dialog).getByRole("button", { name: "Redetectar" }));
    await waitFor(() =>
      expect(calls.filter((call) => call.startsWith("window:available-monitors"))).toHaveLength(
        detections + 1,
      ),
    );
  });

  it("stays open with its sentence when the display cannot be opened", async () => {
    installShell([], true);
    const { onClose, onProjected, dialog } = renderPicker();
    await within(dialog).findByRole("button", { name: /Proyector/ });
    await userEvent.click(within(dialog).getByRole("button", { name: "Proyectar" }));
    expect(
      await within(dialog).findByText(
        "No se pudo abrir la pantalla de proyección. Verifica el monitor e inténtalo de nuevo.",
      ),
    ).toBeInTheDocument();
    expect(onClose).not.toHaveBeenCalled();
    expect(onProjected).not.toHaveBeenCalled();
  });

  it("in a browser with one screen, explains how to reach others and links to the display", async () => {
    const { dialog } = renderPicker();
    await within(dialog).findByRole("button", { name: /Pantalla principal/ });
    expect(
      within(dialog).getByText(/Para detectar pantallas externas, conecta un monitor o proyector/),
    ).toBeInTheDocument();
    expect(within(dialog).getByRole("link", { name: "Proyectar" })).toHaveAttribute(
      "href",
      "/worship/display",
    );
  });
});
