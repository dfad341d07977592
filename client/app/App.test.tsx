import { screen } from "@testing-library/react";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp } from "../test-utils/app";

const server = apiServer();

describe("App", () => {
  it("opens on the sign-in screen under the product name", async () => {
    server.use(
      http.post(`${API}/api/auth/refresh`, () => HttpResponse.json({ error: "x" }, { status: 401 })),
    );
    const { history } = renderApp("/");
    expect(await screen.findByRole("heading", { name: "Iniciar sesión" })).toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 1, name: "Orvanta" })).toBeInTheDocument();
    expect(screen.getByText("Seminario digital cristiano")).toBeInTheDocument();
    expect(history.location.pathname).toBe("/login");
  });
});
