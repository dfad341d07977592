export { exitApp, openExternalLink, restartApp, type ShellAppInfo, shellAppInfo } from "./app";
export { invokeShell, requireShell } from "./bridge";
export {
  isInShell,
  SHELL_BRIDGE_GLOBAL,
  type ShellBridge,
  type ShellEventMessage,
  shellBridge,
} from "./detect";
export { emitShellEvent, emitShellEventTo, listenShellEvent, toJsonPayload, type Unlisten } from "./events";
export {
  type CreatedShellWindow,
  closeCurrentWindow,
  createShellWindow,
  findShellWindow,
  listShellMonitors,
  type ShellMonitor,
  type ShellWindow,
  type ShellWindowOptions,
  WINDOW_CREATED_EVENT,
  WINDOW_ERROR_EVENT,
} from "./windows";
