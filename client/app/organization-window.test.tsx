import { createRoute } from "@tanstack/react-router";
import { screen, waitFor } from "@testing-library/react";
import { HttpResponse, http } from "msw";
import { organizationWindowRoute } from "../features/organizations";
import { API, apiServer, renderApp } from "../test-utils/app";
import { organization, signedInWith } from "../test-utils/organizations";
import { deferred } from "../test-utils/requests";

const server = apiServer();

// A full-window screen hung the way a feature's route file hangs one.
const projectionRoute = createRoute({
  getParentRoute: () => organizationWindowRoute,
  path: "proyeccion",
  component: function ProjectionScreen() {
    const { orgId } = projectionRoute.useParams();
    return <h1>{`Proyección de ${orgId}`}</h1>;
  },
});
organizationWindowRoute.addChildren([projectionRoute]);

const sidebar = () => screen.queryByRole("navigation", { name: "Navegación principal" });

describe("the organization's full-window routes", () => {
  it("show their screen without the frame, once an organization is current", async () => {
    const orgs = deferred();
    let listAsked = false;
    signedInWith(server, () => [organization({ id: "o1" })]);
    server.use(
      http.get(`${API}/api/organizations`, async () => {
        listAsked = true;
        await orgs.promise;
        return HttpResponse.json({ data: [organization({ id: "o1" })] });
      }),
    );
    renderApp("/organizations/o1/proyeccion");
    // Signed in, the organizations still on their way: the full-window wait, not the screen.
    await waitFor(() => expect(listAsked).toBe(true));
    expect(await screen.findByRole("status")).toHaveTextContent("Cargando...");
    expect(screen.queryByRole("heading", { name: "Proyección de o1" })).toBeNull();

    orgs.release();
    expect(await screen.findByRole("heading", { name: "Proyección de o1" })).toBeInTheDocument();
    expect(sidebar()).toBeNull();
    expect(screen.queryByRole("main")).toBeNull();
  });

  it("send a signed-out visitor to /login", async () => {
    localStorage.clear();
    server.use(
      http.post(`${API}/api/auth/refresh`, () => HttpResponse.json({ error: "No" }, { status: 401 })),
    );
    const { history } = renderApp("/organizations/o1/proyeccion");
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    expect(history.location.pathname).toBe("/login");
    expect(screen.queryByRole("heading", { name: "Proyección de o1" })).toBeNull();
  });

  it.each(["/organizations/o1", "/organizations/o1/desconocida"])(
    "leave %s to the frame's not-found page",
    async (path) => {
      signedInWith(server, () => [organization({ id: "o1" })]);
      renderApp(path);
      expect(await screen.findByRole("heading", { name: "Página no encontrada" })).toBeInTheDocument();
      await waitFor(() => expect(sidebar()).not.toBeNull());
    },
  );
});
