/** The label above a form field. */
export const FIELD_LABEL_CLASS = "text-sm font-medium text-stone-700";

/** The box of a form field (input, text area, list); an invalid one is outlined in red. */
export function fieldClassName(invalid = false): string {
  return `w-full rounded-lg border bg-white px-3 py-2 text-stone-900 placeholder:text-stone-400 focus:outline-2 focus:outline-offset-0 disabled:cursor-not-allowed disabled:bg-stone-100 ${
    invalid ? "border-red-500 focus:outline-red-500" : "border-stone-300 focus:outline-amber-500"
  }`;
}
