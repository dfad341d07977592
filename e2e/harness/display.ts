import { type ChildProcess, execFile, spawn } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

export interface RunningDisplay {
  /** The DISPLAY value, e.g. ":12". */
  display: string;
  stop(): Promise<void>;
}

/** Starts an X server that prints its display number on standard output (-displayfd 1). */
async function startServer(
  command: string,
  args: string[],
  cleanup?: () => Promise<void>,
): Promise<RunningDisplay> {
  const child = spawn(command, [...args, "-displayfd", "1"], { stdio: ["ignore", "pipe", "pipe"] });
  let printed = "";
  let errors = "";
  child.stderr?.on("data", (chunk: Buffer) => {
    errors += chunk.toString();
  });
  const number = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${command} did not start:\n${errors}`)), 30_000);
    child.stdout?.on("data", (chunk: Buffer) => {
      printed += chunk.toString();
      const match = /^(\d+)\n/.exec(printed);
      if (match?.[1]) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`${command} exited with ${code}:\n${errors}`));
    });
    // A missing X server fails the journey that needs it, saying so.
    child.once("error", (error) => {
      clearTimeout(timer);
      reject(new Error(`${command} could not be started (${error.message}); see scripts/apt-packages.txt`));
    });
  });
  return {
    display: `:${number}`,
    stop: async () => {
      await stopProcess(child);
      await cleanup?.();
    },
  };
}

/** One virtual monitor of `width` × `height` (Xvfb). */
export function startVirtualDisplay(width = 1920, height = 1080): Promise<RunningDisplay> {
  return startServer("Xvfb", ["-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp", "-noreset"]);
}

// The dummy video driver with its outputs set up by xrandr: real RandR monitors, as a desktop
// with two screens connected reports them.
const DUMMY_CONFIG = `Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 1080
  EndSubSection
EndSection
`;

/** Two 1920 × 1080 monitors side by side (Xorg dummy driver + xrandr): at 0,0 and 1920,0. */
export async function startTwoMonitorDisplay(): Promise<RunningDisplay> {
  const dir = await mkdtemp(join(tmpdir(), "orvanta-xorg-"));
  const config = join(dir, "xorg.conf");
  await writeFile(config, DUMMY_CONFIG);
  const server = await startServer(
    "Xorg",
    ["-noreset", "-nolisten", "tcp", "-logfile", join(dir, "xorg.log"), "-config", config],
    () => rm(dir, { recursive: true, force: true }),
  );
  const xrandr = (...args: string[]) =>
    run("xrandr", args, { env: { ...process.env, DISPLAY: server.display } });
  try {
    // The first output uses the driver's own 1920 × 1080 mode; the second gets the same timing
    // as a new mode.
    await xrandr(
      "--fb",
      "3840x1080",
      "--output",
      "DUMMY0",
      "--mode",
      "1920x1080",
      "--pos",
      "0x0",
      "--primary",
    );
    await xrandr(
      "--newmode",
      "orvanta-1080",
      "148.50",
      "1920",
      "2008",
      "2052",
      "2200",
      "1080",
      "1084",
      "1089",
      "1125",
      "+hsync",
      "+vsync",
    );
    await xrandr("--addmode", "DUMMY1", "orvanta-1080");
    await xrandr("--output", "DUMMY1", "--mode", "orvanta-1080", "--pos", "1920x0");
    // A full query makes the server probe its outputs, so that clients reading the current
    // state (as GTK does) see the second output connected.
    await xrandr("--query");
  } catch (error) {
    await server.stop();
    throw error;
  }
  return server;
}

export async function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  child.kill("SIGTERM");
  const killer = setTimeout(() => child.kill("SIGKILL"), 10_000);
  await exited;
  clearTimeout(killer);
}
