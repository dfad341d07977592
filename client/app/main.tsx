import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { z } from "zod";
import { UpdateCheck } from "../lib/update";
import { App } from "./App";

// The pages' content security policy allows no eval: answers are parsed without compiled checks,
// and the probe for them, which the browser would report as a violation, never runs.
z.config({ jitless: true });

const rootElement = document.getElementById("root");
if (!rootElement) {
  throw new Error("Root element not found");
}

createRoot(rootElement).render(
  <StrictMode>
    <App />
    <UpdateCheck />
  </StrictMode>,
);
