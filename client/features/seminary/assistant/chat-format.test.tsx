import { render, screen } from "@testing-library/react";
import { ChatMessage } from "./ChatMessage";
import { lineRuns, messageLines, messageTime } from "./chat-format";

describe("message formatting", () => {
  it.each([
    {
      line: "**Importante**: lee Juan 3",
      runs: [
        { text: "Importante", bold: true },
        { text: ": lee Juan 3", bold: false },
      ],
    },
    { line: "a ** b", runs: [{ text: "a ** b", bold: false }] },
    { line: "****", runs: [{ text: "****", bold: false }] },
    { line: "**a*b**", runs: [{ text: "**a*b**", bold: false }] },
    {
      line: "uno **dos** tres **cuatro**",
      runs: [
        { text: "uno ", bold: false },
        { text: "dos", bold: true },
        { text: " tres ", bold: false },
        { text: "cuatro", bold: true },
      ],
    },
    { line: "<b>no</b>", runs: [{ text: "<b>no</b>", bold: false }] },
  ])("«$line»", ({ line, runs }) => {
    expect(lineRuns(line)).toEqual(runs);
  });

  it("splits at every line feed, keeping empty lines", () => {
    expect(messageLines("a\n\nb").map((runs) => runs.map((r) => r.text).join(""))).toEqual(["a", "", "b"]);
  });

  it("gives the time as Spain writes it, and nothing for a bad timestamp", () => {
    const date = new Date(2026, 2, 5, 9, 7);
    expect(messageTime(date.toISOString())).toBe("09:07");
    expect(messageTime("ayer")).toBeNull();
  });
});

describe("ChatMessage", () => {
  it("shows two lines, the bold word without asterisks, and the time", () => {
    const at = new Date(2026, 2, 5, 18, 30).toISOString();
    const { container } = render(
      <ul>
        <ChatMessage
          message={{ role: "assistant", content: "Hola\n**Importante**: lee Juan 3", timestamp: at }}
        />
      </ul>,
    );
    expect(container.querySelectorAll("br")).toHaveLength(1);
    expect(screen.getByText("Importante").tagName).toBe("STRONG");
    expect(container.textContent).not.toContain("*");
    expect(screen.getByText("18:30")).toBeInTheDocument();
  });

  it("shows markup as text and leaves out an unreadable time", () => {
    const { container } = render(
      <ul>
        <ChatMessage message={{ role: "user", content: "<i>a ** b</i>", timestamp: "no es fecha" }} />
      </ul>,
    );
    expect(container.querySelector("i")).toBeNull();
    expect(container.textContent).toContain("<i>a ** b</i>");
    expect(container.querySelector("time")).toBeNull();
  });
});
