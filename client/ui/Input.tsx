import { type InputHTMLAttributes, useId } from "react";
import { Icon, type IconName } from "./icons";

export interface InputProps extends InputHTMLAttributes<HTMLInputElement> {
  label?: string;
  /** Shown below in red; marks the field invalid. */
  error?: string;
  /** Shown below in grey when there is no error. */
  helperText?: string;
  icon?: IconName;
}

export function Input({ label, error, helperText, icon, id, className = "", ...rest }: InputProps) {
  const generatedId = useId();
  const inputId = id ?? generatedId;
  const noteId = `${inputId}-note`;
  const note = error ?? helperText;
  return (
    <div className="flex flex-col gap-1">
      {label && (
        <label htmlFor={inputId} className="text-sm font-medium text-stone-700">
          {label}
        </label>
      )}
      <div className="relative">
        {icon && (
          <span className="pointer-events-none absolute inset-y-0 left-3 flex items-center text-stone-400">
            <Icon name={icon} size={18} />
          </span>
        )}
        <input
          id={inputId}
          aria-invalid={error ? true : undefined}
          aria-describedby={note ? noteId : undefined}
          className={`w-full rounded-lg border bg-white px-3 py-2 text-stone-900 placeholder:text-stone-400 focus:outline-2 focus:outline-offset-0 disabled:cursor-not-allowed disabled:bg-stone-100 ${
            error ? "border-red-500 focus:outline-red-500" : "border-stone-300 focus:outline-amber-500"
          } ${icon ? "pl-10" : ""} ${className}`}
          {...rest}
        />
      </div>
      {error ? (
        <p id={noteId} role="alert" className="text-sm text-red-600">
          {error}
        </p>
      ) : (
        helperText && (
          <p id={noteId} className="text-sm text-stone-500">
            {helperText}
          </p>
        )
      )}
    </div>
  );
}
