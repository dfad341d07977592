import { type ReactNode, useId } from "react";

export interface Choice<V extends string> {
  value: V;
  label: string;
  description?: string;
  /** A small preview; decorative, hidden from assistive technology. */
  sample: ReactNode;
}

export interface ChoiceGroupProps<V extends string> {
  legend: string;
  choices: readonly Choice<V>[];
  value: V;
  onChange: (value: V) => void;
}

/**
 * One-of-several choice drawn as outlined tiles over real radio buttons, so arrow keys move the
 * choice and screen readers announce a radio group.
 */
export function ChoiceGroup<V extends string>({ legend, choices, value, onChange }: ChoiceGroupProps<V>) {
  const name = useId();
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className="mb-2 text-sm font-medium text-stone-700">{legend}</legend>
      <div className="flex flex-wrap gap-3">
        {choices.map((choice) => {
          const checked = choice.value === value;
          const labelId = `${name}-${choice.value}`;
          const descriptionId = `${labelId}-description`;
          return (
            <label
              key={choice.value}
              className={`flex min-w-28 flex-1 cursor-pointer flex-col items-center gap-1.5 rounded-xl border-2 p-3 text-center has-[:focus-visible]:outline-2 has-[:focus-visible]:outline-offset-2 has-[:focus-visible]:outline-amber-500 ${
                checked ? "border-amber-500 bg-amber-50" : "border-stone-200 hover:border-stone-300"
              }`}
            >
              <input
                type="radio"
                name={name}
                value={choice.value}
                checked={checked}
                onChange={() => onChange(choice.value)}
                aria-labelledby={labelId}
                aria-describedby={choice.description ? descriptionId : undefined}
                className="sr-only"
              />
              <span aria-hidden="true">{choice.sample}</span>
              <span id={labelId} className="text-sm font-medium text-stone-900">
                {choice.label}
              </span>
              {choice.description && (
                <span id={descriptionId} className="text-xs text-stone-500">
                  {choice.description}
                </span>
              )}
            </label>
          );
        })}
      </div>
    </fieldset>
  );
}
