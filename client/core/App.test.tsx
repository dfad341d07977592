import { render, screen } from "@testing-library/react";
import { App } from "./App";

describe("App", () => {
  it("renders the product name as the page heading", () => {
    render(<App />);
    expect(screen.getByRole("heading", { name: "Orvanta" })).toBeInTheDocument();
  });
});
