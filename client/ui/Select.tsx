import { type SelectHTMLAttributes, useId } from "react";
import { FIELD_LABEL_CLASS, fieldClassName } from "./field";

export interface SelectOption {
  value: string;
  label: string;
}

export interface SelectProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, "children"> {
  label: string;
  options: readonly SelectOption[];
}

/** A drop-down list with its label above, styled like `Input`. */
export function Select({ label, options, id, className = "", ...rest }: SelectProps) {
  const generatedId = useId();
  const fieldId = id ?? generatedId;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={fieldId} className={FIELD_LABEL_CLASS}>
        {label}
      </label>
      <select id={fieldId} className={`${fieldClassName()} ${className}`} {...rest}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}
