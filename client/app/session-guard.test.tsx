import { act, screen, waitFor } from "@testing-library/react";
import { HttpResponse, http } from "msw";
import { API, apiServer, renderApp } from "../test-utils/app";

const server = apiServer();
const FRAME = 'nav[aria-label="Navegación principal"]';

/** Remembers whether the frame's sidebar was ever in the document, however briefly. */
function watchForFrame() {
  let seen = document.querySelector(FRAME) !== null;
  const observer = new MutationObserver(() => {
    if (document.querySelector(FRAME) !== null) seen = true;
  });
  observer.observe(document.body, { childList: true, subtree: true });
  return {
    seen: () => seen,
    stop: () => observer.disconnect(),
  };
}

/** The start-up restore answers only when `answer` is called. */
function holdRestore() {
  let answer: (response: Response) => void = () => {};
  const held = new Promise<Response>((resolve) => {
    answer = resolve;
  });
  server.use(http.post(`${API}/api/auth/refresh`, () => held));
  return (response: Response) => act(() => answer(response));
}

const signedOut = () => HttpResponse.json({ error: "No autenticado" }, { status: 401 });

beforeEach(() => localStorage.clear());

describe("guarded screens decide before the frame renders", () => {
  it.each(["/dashboard", "/profile", "/organizations", "/organizations/o1/settings"])(
    "%s waits full-window for the restore, then sends a signed-out visitor to /login without the frame",
    async (path) => {
      const frame = watchForFrame();
      const answer = holdRestore();
      const { history } = renderApp(path);
      expect(await screen.findByText("Cargando...")).toBeInTheDocument();
      expect(document.querySelector(FRAME)).toBeNull();

      await answer(signedOut());
      await waitFor(() => expect(history.location.pathname).toBe("/login"));
      await screen.findByRole("heading", { name: "Iniciar sesión" });
      expect(frame.seen()).toBe(false);
      frame.stop();
    },
  );

  it("once the restore has failed, moving to a guarded screen goes to /login without the frame", async () => {
    server.use(http.post(`${API}/api/auth/refresh`, signedOut));
    const { history } = renderApp("/login");
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    const frame = watchForFrame();
    act(() => history.push("/dashboard"));
    await waitFor(() => expect(history.location.pathname).toBe("/login"));
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    expect(frame.seen()).toBe(false);
    frame.stop();
  });
});
