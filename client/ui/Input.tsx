import { type InputHTMLAttributes, useId } from "react";
import { FIELD_LABEL_CLASS, fieldClassName } from "./field";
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
        <label htmlFor={inputId} className={FIELD_LABEL_CLASS}>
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
          className={`${fieldClassName(Boolean(error))} ${icon ? "pl-10" : ""} ${className}`}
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
