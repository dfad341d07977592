import type { ReactNode } from "react";
import { Spinner } from "./Spinner";

export interface StatusLineProps {
  /** What is going on, in the screen's own words. */
  children?: ReactNode;
  /** The status's name when it shows no text (a spinner alone). */
  label?: string;
  /** A turning ring: small before the text, or large above it. */
  spinner?: "small" | "large";
  /** Centres a line of text; a large spinner is always centred. */
  centered?: boolean;
  /** Spacing and text size; the colour is the status line's own. */
  className?: string;
}

function layout(spinner: StatusLineProps["spinner"], centered: boolean): string {
  if (spinner === "large") return "flex flex-col items-center gap-3";
  if (spinner === "small") return `flex items-center gap-2 ${centered ? "justify-center" : ""}`;
  return centered ? "text-center" : "";
}

/**
 * A line that tells what the screen is doing ("Cargando..."), announced to assistive technology
 * as a status without taking the focus.
 */
export function StatusLine({ children, label, spinner, centered = false, className = "" }: StatusLineProps) {
  return (
    <p
      role="status"
      aria-label={label}
      className={`text-stone-500 ${layout(spinner, centered)} ${className}`}
    >
      {spinner === "large" && <Spinner className="h-8 w-8 text-amber-600" />}
      {spinner === "small" && <Spinner />}
      {children}
    </p>
  );
}
