import { type TextareaHTMLAttributes, useId } from "react";
import { FIELD_LABEL_CLASS, fieldClassName } from "./field";

export interface TextAreaProps extends TextareaHTMLAttributes<HTMLTextAreaElement> {
  label: string;
}

/** A multi-line field with its label above, styled like `Input`. */
export function TextArea({ label, id, className = "", ...rest }: TextAreaProps) {
  const generatedId = useId();
  const fieldId = id ?? generatedId;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={fieldId} className={FIELD_LABEL_CLASS}>
        {label}
      </label>
      <textarea id={fieldId} className={`${fieldClassName()} ${className}`} {...rest} />
    </div>
  );
}
