import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { PROJECTION_BROADCAST } from "../projection/channel";
import type { ProjectionMessage, ProjectionSlide } from "../projection/messages";
import { ProjectionDisplayPage } from "./ProjectionDisplayPage";
import { ProjectionDisplayRenderer } from "./ProjectionDisplayRenderer";
import { StageDisplayPage } from "./StageDisplayPage";
import { StageDisplayRenderer } from "./StageDisplayRenderer";

const SLIDE: ProjectionSlide = {
  id: "s",
  itemId: "i",
  type: "song",
  title: "Santo",
  content: "Santo, santo",
  subtitle: "Coro",
  chords: "[G]   [C]\nSanto, [D]santo\n  \n[Em]",
  musicalKey: "G",
};

const operators: BroadcastChannel[] = [];
function operator() {
  const channel = new BroadcastChannel(PROJECTION_BROADCAST);
  operators.push(channel);
  return (message: ProjectionMessage | unknown) => channel.postMessage(message);
}
afterEach(() => {
  for (const channel of operators.splice(0)) channel.close();
});

describe("the display window", () => {
  it("waits, then follows slides, black, theme and logo, ignoring what it cannot read", async () => {
    render(<ProjectionDisplayPage />);
    expect(screen.getByText("Esperando contenido...")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Pantalla completa" })).toBeInTheDocument();
    const send = operator();
    send({ type: "volume", data: 11 });
    send({ type: "slide", data: { id: "roto" } });
    send({ type: "slide", data: SLIDE });
    const text = await screen.findByText("Santo, santo");
    // With no theme ever sent: white Source Sans 3, 56 px, weight 600, on black.
    expect(text).toHaveStyle({
      fontFamily: "Source Sans 3",
      fontSize: "56px",
      fontWeight: "600",
      color: "#ffffff",
    });
    expect(screen.getByText("Coro")).toHaveStyle({ fontSize: "28px", opacity: "0.75" });
    expect(screen.queryByText("Santo")).not.toBeInTheDocument();

    send({ type: "theme", data: { backgroundColor: "#102030", fontSize: 40, logoEnabled: true } });
    send({ type: "logo", data: "https://api.test/logo.png" });
    await waitFor(() => expect(text).toHaveStyle({ fontSize: "40px" }));
    await waitFor(() =>
      expect(document.querySelector("img")).toHaveAttribute("src", "https://api.test/logo.png"),
    );
    send({ type: "blackscreen", data: true });
    await waitFor(() => expect(screen.getByTestId("slide-layer")).toHaveStyle({ opacity: "0" }));
    send({ type: "slide", data: { ...SLIDE, content: "Otro" } });
    await waitFor(() => expect(screen.getByTestId("slide-layer")).toHaveStyle({ opacity: "1" }));
    expect(screen.getByText("Otro")).toBeInTheDocument();
  });
});

describe("the slide renderer", () => {
  it.each<[string, ProjectionSlide | null, boolean]>([
    ["a blank slide", { ...SLIDE, type: "blank" }, false],
    ["no slide", null, false],
    ["black on", SLIDE, true],
  ])("draws %s as pure black", (_, slide, black) => {
    render(
      <ProjectionDisplayRenderer
        slide={slide}
        theme={{ backgroundColor: "#ff0000" }}
        isBlackScreen={black}
        logoUrl={null}
      />,
    );
    expect(screen.getByTestId("slide-area")).toHaveClass("bg-black");
    expect(screen.getByTestId("slide-layer")).toHaveStyle({ opacity: "0" });
  });

  it("draws the frame and a logo clear of it", () => {
    render(
      <ProjectionDisplayRenderer
        slide={SLIDE}
        theme={{ frameEnabled: true, logoEnabled: true, logoPosition: "top-left" }}
        isBlackScreen={false}
        logoUrl="https://api.test/logo.png"
      />,
    );
    expect(screen.getByTestId("slide-frame")).toHaveStyle({
      inset: "20px",
      border: "2px solid rgba(255,255,255,0.3)",
    });
    expect(document.querySelector("img")).toHaveStyle({
      top: "34px",
      left: "34px",
      width: "60px",
      opacity: "0.7",
    });
  });
});

describe("the stage window", () => {
  it("shows the chords in place, chord lines in amber, and the key", () => {
    render(<StageDisplayRenderer slide={SLIDE} isBlackScreen={false} />);
    expect(screen.getByRole("heading", { name: "Santo" })).toBeInTheDocument();
    expect(screen.getByText("G", { selector: "span" })).toBeInTheDocument();
    const lines = [...document.querySelectorAll("[data-line]")].map((line) => [
      line.getAttribute("data-line"),
      line.textContent,
    ]);
    expect(lines).toEqual([
      ["chords", "G   C"],
      ["lyrics", "Santo, Dsanto"],
      ["gap", ""],
      ["chords", "Em"],
    ]);
    expect(document.querySelector('[data-line="chords"]')).toHaveStyle({
      color: "#dda15e",
      fontWeight: "700",
    });
    expect(document.querySelector('[data-line="lyrics"]')).toHaveStyle({
      color: "#fefae0",
      fontWeight: "400",
    });
  });

  it("shows the content when the chords are blank, and black or waiting", () => {
    const { rerender } = render(
      <StageDisplayRenderer slide={{ ...SLIDE, chords: "   " }} isBlackScreen={false} />,
    );
    expect(screen.getByText("Santo, santo")).toBeInTheDocument();
    rerender(<StageDisplayRenderer slide={SLIDE} isBlackScreen />);
    expect(screen.getByTestId("stage-black")).toBeInTheDocument();
    rerender(<StageDisplayRenderer slide={null} isBlackScreen={false} />);
    expect(screen.getByText("Esperando contenido...")).toBeInTheDocument();
  });

  it("follows slides and black, and ignores the theme", async () => {
    render(<StageDisplayPage />);
    const send = operator();
    send({ type: "theme", data: { fontSize: 10 } });
    send({ type: "slide", data: SLIDE });
    await screen.findByRole("heading", { name: "Santo" });
    send({ type: "blackscreen", data: true });
    await screen.findByTestId("stage-black");
  });
});
