import { SHELL_BRIDGE_GLOBAL } from "../shell/detect";
import { apiBaseUrl } from "./base-url";

const globals = globalThis as Record<string, unknown>;

afterEach(() => {
  delete globals[SHELL_BRIDGE_GLOBAL];
});

function enterShell(apiBaseUrlOverride?: string) {
  globals[SHELL_BRIDGE_GLOBAL] = {
    invoke: async () => undefined,
    windowLabel: "main",
    ...(apiBaseUrlOverride === undefined ? {} : { apiBaseUrl: apiBaseUrlOverride }),
  };
}

describe("API base address", () => {
  it("outside the shell is the page's own origin", () => {
    expect(apiBaseUrl()).toBe(window.location.origin);
  });

  it("inside the shell is the built-in address", () => {
    enterShell();
    expect(apiBaseUrl()).toBe("http://api.test");
  });

  it("inside the shell follows the shell's override, without a trailing slash", () => {
    enterShell("http://127.0.0.1:9999/");
    expect(apiBaseUrl()).toBe("http://127.0.0.1:9999");
  });
});
