import { describe, expect, it, vi } from "vitest";
import type { ShellBridge } from "../shell/detect";
import { runUpdateFlow, type UpdateFlowOutcome, updateQuestion } from "./update-flow";

const offer = { rid: 3, version: "1.0.4", currentVersion: "1.0.3", date: null, body: "Mejoras" };

/** A bridge whose answers per command are given; records every call in order. */
function fakeBridge(answers: Record<string, () => unknown>) {
  const calls: Array<[string, Record<string, unknown> | undefined]> = [];
  const bridge: ShellBridge = {
    windowLabel: "main",
    invoke: async (command, args) => {
      calls.push([command, args]);
      const answer = answers[command];
      if (!answer) throw new Error(`unexpected command ${command}`);
      return answer();
    },
  };
  return { bridge, calls };
}

const fail = () => {
  throw new Error("falló");
};

describe("runUpdateFlow", () => {
  const cases: Array<{
    name: string;
    answers: Record<string, () => unknown>;
    accept?: boolean;
    outcome: UpdateFlowOutcome;
    commands: string[];
    asked: boolean;
  }> = [
    {
      name: "no update published",
      answers: { "update:check": () => null },
      outcome: "no-update",
      commands: ["update:check"],
      asked: false,
    },
    {
      name: "user declines",
      answers: { "update:check": () => offer },
      accept: false,
      outcome: "declined",
      commands: ["update:check"],
      asked: true,
    },
    {
      name: "user accepts",
      answers: {
        "update:check": () => offer,
        "update:download-and-install": () => null,
        "process:restart": () => null,
      },
      accept: true,
      outcome: "restarting",
      commands: ["update:check", "update:download-and-install", "process:restart"],
      asked: true,
    },
    {
      name: "check fails",
      answers: { "update:check": fail },
      outcome: "failed",
      commands: ["update:check"],
      asked: false,
    },
    {
      name: "check answers something that is not an offer",
      answers: { "update:check": () => ({ version: 104 }) },
      outcome: "failed",
      commands: ["update:check"],
      asked: false,
    },
    {
      name: "install fails (for example a bad signature): no restart",
      answers: {
        "update:check": () => offer,
        "update:download-and-install": fail,
        "process:restart": () => null,
      },
      accept: true,
      outcome: "failed",
      commands: ["update:check", "update:download-and-install"],
      asked: true,
    },
    {
      name: "restart fails",
      answers: {
        "update:check": () => offer,
        "update:download-and-install": () => null,
        "process:restart": fail,
      },
      accept: true,
      outcome: "failed",
      commands: ["update:check", "update:download-and-install", "process:restart"],
      asked: true,
    },
  ];

  it.each(cases)("$name", async ({ answers, accept, outcome, commands, asked }) => {
    const { bridge, calls } = fakeBridge(answers);
    const confirm = vi.fn(() => accept ?? false);
    await expect(runUpdateFlow({ bridge, confirm })).resolves.toBe(outcome);
    expect(calls.map(([command]) => command)).toEqual(commands);
    if (asked) {
      expect(confirm).toHaveBeenCalledExactlyOnceWith(
        "Hay una nueva versión disponible (1.0.4). ¿Quieres actualizar ahora? La aplicación se reiniciará al terminar.",
      );
    } else {
      expect(confirm).not.toHaveBeenCalled();
    }
  });

  it("installs the offer it was given", async () => {
    const { bridge, calls } = fakeBridge({
      "update:check": () => offer,
      "update:download-and-install": () => null,
      "process:restart": () => null,
    });
    await runUpdateFlow({ bridge, confirm: () => true });
    expect(calls[1]).toEqual(["update:download-and-install", { rid: 3 }]);
  });

  it("puts the offered version in the question", () => {
    expect(updateQuestion("2.0.0-rc.1")).toBe(
      "Hay una nueva versión disponible (2.0.0-rc.1). ¿Quieres actualizar ahora? La aplicación se reiniciará al terminar.",
    );
  });
});
