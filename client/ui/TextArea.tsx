import { type TextareaHTMLAttributes, useId } from "react";

export interface TextAreaProps extends TextareaHTMLAttributes<HTMLTextAreaElement> {
  label: string;
}

/** A multi-line field with its label above, styled like `Input`. */
export function TextArea({ label, id, className = "", ...rest }: TextAreaProps) {
  const generatedId = useId();
  const fieldId = id ?? generatedId;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={fieldId} className="text-sm font-medium text-stone-700">
        {label}
      </label>
      <textarea
        id={fieldId}
        className={`w-full rounded-lg border border-stone-300 bg-white px-3 py-2 text-stone-900 placeholder:text-stone-400 focus:outline-2 focus:outline-offset-0 focus:outline-amber-500 disabled:cursor-not-allowed disabled:bg-stone-100 ${className}`}
        {...rest}
      />
    </div>
  );
}
