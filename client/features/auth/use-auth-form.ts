import { type ChangeEvent, type FormEvent, useState } from "react";
import { failureText } from "../../lib/api/errors";
import type { FieldErrors } from "./validation";

export const UNEXPECTED_ERROR = "Ocurrió un error inesperado. Intenta de nuevo más tarde.";

/** The banner text for a failed submit: the server's sentence, or the generic one. */
export function bannerMessage(error: unknown): string {
  return failureText(error, UNEXPECTED_ERROR);
}

/**
 * The public forms' shared handling: validate everything on submit and send nothing while a
 * rule fails, disable while sending, one banner for a failure, and typing clears that
 * field's message and the banner. What was typed always stays.
 */
export function useAuthForm<F extends string>(
  initial: Record<F, string>,
  validate: (values: Record<F, string>) => FieldErrors<F>,
  send: (values: Record<F, string>) => Promise<void>,
) {
  const [values, setValues] = useState(initial);
  const [errors, setErrors] = useState<FieldErrors<F>>({});
  const [banner, setBanner] = useState<string | null>(null);
  const [submitting, setSubmitting] = useState(false);

  const change = (field: F) => (event: ChangeEvent<HTMLInputElement>) => {
    const { value } = event.target;
    setValues((current) => ({ ...current, [field]: value }));
    setErrors((current) => ({ ...current, [field]: undefined }));
    setBanner(null);
  };

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (submitting) return;
    const found = validate(values);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    setBanner(null);
    setSubmitting(true);
    try {
      await send(values);
    } catch (error) {
      setBanner(bannerMessage(error));
    } finally {
      setSubmitting(false);
    }
  };

  /** What an input of the form needs: its value, change handler, message, and busy state. */
  const field = (name: F) => ({
    value: values[name],
    onChange: change(name),
    error: errors[name],
    disabled: submitting,
  });

  return { values, errors, banner, submitting, change, submit, field };
}
