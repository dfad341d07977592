// First, before any module that builds a schema.
import "../lib/zod-setup";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { UpdateCheck } from "../lib/update";
import { App } from "./App";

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
