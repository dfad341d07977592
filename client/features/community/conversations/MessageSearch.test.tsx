import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { HttpResponse, http } from "msw";
import { ApiClientContext } from "../../../lib/api/ApiClientContext";
import { API, apiServer, browserClient } from "../../../test-utils/app";
import { message } from "../testing";
import { MessageSearch, SEARCH_DELAY_MS } from "./MessageSearch";

const server = apiServer();

function searched() {
  const queries: string[] = [];
  server.use(
    http.get(`${API}/api/organizations/o1/conversations/c1/search`, ({ request }) => {
      const q = new URL(request.url).searchParams.get("q") ?? "";
      queries.push(q);
      return HttpResponse.json({ data: [message({ id: "m1", content: `Encontrado: ${q}` })] });
    }),
  );
  render(
    <ApiClientContext.Provider value={browserClient()}>
      <QueryClientProvider client={new QueryClient()}>
        <MessageSearch orgId="o1" conversationId="c1" onClose={() => {}} />
      </QueryClientProvider>
    </ApiClientContext.Provider>,
  );
  return queries;
}

describe("message search", () => {
  afterEach(() => vi.useRealTimers());

  it("waits for a pause in typing, and asks nothing under two characters", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const queries = searched();
    const box = screen.getByRole("searchbox", { name: "Buscar mensajes" });

    fireEvent.change(box, { target: { value: "a" } });
    act(() => vi.advanceTimersByTime(SEARCH_DELAY_MS));
    expect(screen.getByText("Escribe al menos 2 caracteres para buscar")).toBeInTheDocument();

    fireEvent.change(box, { target: { value: "ab" } });
    act(() => vi.advanceTimersByTime(SEARCH_DELAY_MS - 1));
    fireEvent.change(box, { target: { value: "abc" } });
    act(() => vi.advanceTimersByTime(SEARCH_DELAY_MS));
    vi.useRealTimers();

    expect(await screen.findByText("Encontrado: abc")).toBeInTheDocument();
    expect(queries).toEqual(["abc"]);
  });
});
