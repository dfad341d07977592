import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useEffect } from "react";
import { describe, expect, it, vi } from "vitest";
import type { ProjectionChannel } from "./channel";
import { useProjectionKeys } from "./keyboard";
import type { ProjectionMessage, ProjectionSlide } from "./messages";
import { ProjectionControls } from "./ProjectionControls";
import { ProjectionItemList } from "./ProjectionItemList";
import { ProjectionProvider, useProjection } from "./ProjectionProvider";
import { useLogoSender } from "./use-logo-sender";

const slide = (n: number, itemId = "i"): ProjectionSlide => ({
  id: `s${n}`,
  itemId,
  type: n === 0 ? "song" : "custom",
  title: `Titulo ${itemId}`,
  content: n === 2 ? "" : `Texto ${n}`,
  subtitle: n === 1 ? "Coro" : undefined,
});
const SLIDES = Array.from({ length: 12 }, (_, n) => slide(n, n < 2 ? "a" : "b"));

function Operator({ logo }: { logo: string | null }) {
  const projection = useProjection();
  useLogoSender(logo);
  useProjectionKeys();
  const { setSlides } = projection;
  useEffect(() => setSlides(SLIDES), [setSlides]);
  return (
    <>
      <input aria-label="Campo" />
      <button type="button" onClick={projection.resync}>
        Resync
      </button>
      <ProjectionControls
        currentIndex={projection.currentSlideIndex}
        total={projection.totalSlides}
        isBlackScreen={projection.isBlackScreen}
        onPrevious={projection.prevSlide}
        onNext={projection.nextSlide}
        onToggleBlack={projection.toggleBlackScreen}
      />
      <ProjectionItemList
        slides={projection.slides}
        currentIndex={projection.currentSlideIndex}
        onSelect={projection.goToSlide}
      />
    </>
  );
}

function renderOperator(logo: string | null = "https://api/logo.png") {
  const sent: ProjectionMessage[] = [];
  const channel: ProjectionChannel = { post: (m) => sent.push(m), onMessage: vi.fn(), close: vi.fn() };
  const openChannel = vi.fn(() => channel);
  const view = render(
    <ProjectionProvider openChannel={openChannel}>
      <Operator logo={logo} />
    </ProjectionProvider>,
  );
  const since = (from: number) =>
    sent.slice(from).map((m) => (m.type === "slide" ? `slide ${m.data.id}` : m.type));
  return { ...view, sent, channel, openChannel, since };
}

const counter = () => screen.getByText(/^\d+ \/ \d+$/).textContent;

describe("the operator's projection context", () => {
  it("is a programming error outside a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Operator logo={null} />)).toThrow(
      "useProjection must be used within a ProjectionProvider",
    );
  });

  it("opens one channel, sends the logo at start and again after a resync, and closes the channel at the end", async () => {
    const { sent, since, openChannel, channel, unmount } = renderOperator();
    expect(since(0)).toEqual(["logo", "slides", "slide s0"]);
    const before = sent.length;
    await userEvent.click(screen.getByRole("button", { name: "Resync" }));
    expect(since(before)).toEqual(["slide s0", "blackscreen", "logo"]);
    expect(openChannel).toHaveBeenCalledOnce();
    unmount();
    expect(channel.close).toHaveBeenCalledOnce();
  });

  it("steps with the keyboard map, jumping five, but not from fields", async () => {
    const { since, sent } = renderOperator(null);
    const start = sent.length;
    const press = (key: string) => fireEvent.keyDown(window, { key });
    press("ArrowRight");
    press(" ");
    press("ArrowLeft");
    expect(counter()).toBe("2 / 12");
    press("ArrowDown");
    press("ArrowDown");
    expect(counter()).toBe("12 / 12");
    press("ArrowUp");
    expect(counter()).toBe("7 / 12");
    press("Escape");
    expect(screen.getByRole("button", { name: "Mostrar" })).toHaveAttribute("aria-pressed", "true");
    fireEvent.keyDown(screen.getByLabelText("Campo"), { key: "ArrowRight" });
    expect(counter()).toBe("7 / 12");
    const unhandled = fireEvent.keyDown(window, { key: "a" });
    expect(unhandled).toBe(true);
    expect(fireEvent.keyDown(window, { key: "ArrowRight" })).toBe(false);
    expect(since(start)).toEqual([
      "slide s1",
      "slide s2",
      "slide s1",
      "slide s6",
      "slide s11",
      "slide s6",
      "blackscreen",
      "slide s7",
    ]);
  });

  it("controls and list follow the projection", async () => {
    renderOperator(null);
    expect(counter()).toBe("1 / 12");
    expect(screen.getByRole("button", { name: "Anterior" })).toBeDisabled();
    await userEvent.click(screen.getByRole("button", { name: /Texto 11/ }));
    expect(counter()).toBe("12 / 12");
    expect(screen.getByRole("button", { name: "Siguiente" })).toBeDisabled();
    expect(screen.getByRole("button", { name: /Texto 11/ })).toHaveAttribute("aria-current", "true");
    await userEvent.click(screen.getByRole("button", { name: "Negro" }));
    expect(screen.getByRole("button", { name: "Mostrar" })).toBeInTheDocument();
    // Titles start their item; an empty slide reads "(vacio)"; a subtitle shows.
    expect(screen.getAllByText("Titulo a")).toHaveLength(1);
    expect(screen.getAllByText("Titulo b")).toHaveLength(1);
    expect(screen.getAllByRole("separator")).toHaveLength(1);
    expect(screen.getByText("(vacio)")).toBeInTheDocument();
    expect(screen.getByText("Coro")).toBeInTheDocument();
  });
});

describe("the navigation bar", () => {
  it("reads 0 / 0 without slides", () => {
    render(
      <ProjectionControls
        currentIndex={0}
        total={0}
        isBlackScreen={false}
        onPrevious={vi.fn()}
        onNext={vi.fn()}
        onToggleBlack={vi.fn()}
      />,
    );
    expect(screen.getByText("0 / 0")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Siguiente" })).toBeDisabled();
  });
});
