import type { ButtonHTMLAttributes } from "react";
import { Spinner } from "./Spinner";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";
export type ButtonSize = "sm" | "md" | "lg";

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Busy: disabled, with a small spinner before the label. */
  loading?: boolean;
}

const VARIANTS: Record<ButtonVariant, string> = {
  // A deeper amber than the accent: white text on it reaches 4.5:1. The dark theme turns the text
  // dark, which needs the lighter fill there.
  primary:
    "bg-amber-700 text-white hover:bg-amber-800 focus-visible:outline-amber-700 dark:bg-amber-600 dark:hover:bg-amber-500 dark:focus-visible:outline-amber-600",
  secondary:
    "border border-stone-300 bg-white text-stone-800 hover:bg-stone-100 focus-visible:outline-stone-400",
  ghost: "bg-transparent text-stone-700 hover:bg-stone-100 focus-visible:outline-stone-400",
  danger: "bg-red-600 text-white hover:bg-red-700 focus-visible:outline-red-600",
};

const SIZES: Record<ButtonSize, string> = {
  sm: "px-3 py-1.5 text-sm",
  md: "px-4 py-2 text-sm",
  lg: "px-6 py-3 text-base",
};

/** The button's look, for links that act as buttons. */
export function buttonClassName(variant: ButtonVariant = "primary", size: ButtonSize = "md"): string {
  return `inline-flex items-center justify-center gap-2 rounded-full font-medium transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 disabled:cursor-not-allowed disabled:opacity-60 ${VARIANTS[variant]} ${SIZES[size]}`;
}

export function Button({
  variant = "primary",
  size = "md",
  loading = false,
  disabled,
  type = "button",
  className = "",
  children,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
      className={`${buttonClassName(variant, size)} ${className}`}
      {...rest}
    >
      {loading && <Spinner />}
      {children}
    </button>
  );
}
