import { screen } from "@testing-library/react";
import { HttpResponse, http } from "msw";
import { setupServer } from "msw/node";

// The window's own client talks to the page's origin, as the browser edition does.
const server = setupServer(
  http.post(`${window.location.origin}/api/auth/refresh`, () => HttpResponse.json({}, { status: 401 })),
);
beforeAll(() => server.listen({ onUnhandledRequest: "error" }));
afterAll(() => server.close());

beforeEach(() => {
  vi.resetModules();
  document.body.innerHTML = "";
});

describe("client entry", () => {
  it("stops when the page has no root element", async () => {
    await expect(import("./main")).rejects.toThrow("Root element not found");
  });

  it("mounts into the root element and opens on the sign-in screen", async () => {
    document.body.innerHTML = '<div id="root"></div>';
    await import("./main");
    expect(await screen.findByRole("heading", { name: "Iniciar sesión" })).toBeInTheDocument();
    expect(document.getElementById("root")?.childElementCount).toBeGreaterThan(0);
  });
});
