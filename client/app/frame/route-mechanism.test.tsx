import {
  createMemoryHistory,
  createRootRoute,
  createRoute,
  createRouter,
  Outlet,
  RouterProvider,
} from "@tanstack/react-router";
import { render, screen } from "@testing-library/react";
import { z } from "zod";
import { optionalNumberParam, textParamWithDefault } from "../../lib/routing/search";
import { NotFoundPage } from "../../ui";
import { RouteErrorView } from "./RouteErrorView";

// A miniature route table built the way the real one is, to check the mechanism itself.
function renderAt(path: string) {
  const root = createRootRoute({ component: Outlet });
  const fixed = createRoute({
    getParentRoute: () => root,
    path: "/c/$orgId/seminary/ai",
    component: () => <p>asistente</p>,
  });
  const param = createRoute({
    getParentRoute: () => root,
    path: "/c/$orgId/seminary/$courseSlug",
    component: function Course() {
      const { courseSlug } = param.useParams() as { courseSlug: string };
      return <p>curso {courseSlug}</p>;
    },
  });
  const reader = createRoute({
    getParentRoute: () => root,
    path: "/reader",
    validateSearch: z.object({ ch: optionalNumberParam, q: textParamWithDefault("") }),
    component: function Reader() {
      const { ch, q } = reader.useSearch();
      return <p>{`capítulo ${ch ?? "ninguno"} (${typeof ch}) q=[${q}]`}</p>;
    },
  });
  const router = createRouter({
    routeTree: root.addChildren([fixed, param, reader]),
    history: createMemoryHistory({ initialEntries: [path] }),
    defaultNotFoundComponent: NotFoundPage,
    defaultErrorComponent: RouteErrorView,
  });
  render(<RouterProvider router={router as never} />);
}

describe("route table mechanism", () => {
  it.each([
    ["/c/o1/seminary/ai", "asistente"],
    ["/c/o1/seminary/teologia", "curso teologia"],
    ["/reader?ch=3", "capítulo 3 (number) q=[]"],
    ["/reader?q=gracia", "capítulo ninguno (undefined) q=[gracia]"],
  ])("%s shows %s", async (path, text) => {
    renderAt(path);
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it("shows the not-found page for an unknown path", async () => {
    renderAt("/no/existe");
    expect(await screen.findByRole("heading", { name: "Página no encontrada" })).toBeInTheDocument();
    expect(screen.getByText("404")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Volver al inicio" })).toHaveAttribute("href", "/dashboard");
  });

  it("shows the route-error view when a number parameter cannot be converted", async () => {
    renderAt("/reader?ch=abc");
    expect(await screen.findByRole("alert")).toHaveTextContent("No se pudo mostrar esta página");
  });
});
