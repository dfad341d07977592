// The public forms' rules. Each returns, per field, the message of the first rule that fails.
// Sentences the server answers with for the same rule come from the shared catalogue.
import { VALIDATION_MESSAGES as MESSAGES } from "../../lib/contract/messages";

export type FieldErrors<F extends string> = Partial<Record<F, string>>;

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function characters(text: string): number {
  return [...text].length;
}

function firstFailing(rules: [boolean, string][]): string | undefined {
  return rules.find(([fails]) => fails)?.[1];
}

function emailError(email: string): string | undefined {
  return firstFailing([
    [email.trim() === "", MESSAGES.emailRequired],
    [!EMAIL.test(email.trim()), MESSAGES.emailInvalid],
  ]);
}

function newPasswordErrors(password: string, confirmPassword: string) {
  return {
    password: firstFailing([[characters(password) < 8, MESSAGES.passwordTooShort]]),
    confirmPassword: firstFailing([
      [confirmPassword === "", "Confirma tu contraseña"],
      [confirmPassword !== password, "Las contraseñas no coinciden"],
    ]),
  };
}

function nameError(name: string, empty: string, tooLong: string): string | undefined {
  return firstFailing([
    [name.trim() === "", empty],
    [characters(name.trim()) > 100, tooLong],
  ]);
}

function compact<F extends string>(errors: Record<F, string | undefined>): FieldErrors<F> {
  return Object.fromEntries(
    Object.entries(errors).filter(([, message]) => message !== undefined),
  ) as FieldErrors<F>;
}

export interface LoginValues {
  email: string;
  password: string;
}

export function validateLogin(values: LoginValues): FieldErrors<keyof LoginValues> {
  return compact({
    email: emailError(values.email),
    password: firstFailing([[values.password === "", "La contraseña es obligatoria"]]),
  });
}

export interface ForgotPasswordValues {
  email: string;
}

export function validateForgotPassword(
  values: ForgotPasswordValues,
): FieldErrors<keyof ForgotPasswordValues> {
  return compact({ email: emailError(values.email) });
}

export interface RegisterValues {
  firstName: string;
  lastName: string;
  email: string;
  password: string;
  confirmPassword: string;
}

export function validateRegister(values: RegisterValues): FieldErrors<keyof RegisterValues> {
  return compact({
    firstName: nameError(values.firstName, MESSAGES.firstNameRequired, MESSAGES.firstNameTooLong),
    lastName: nameError(values.lastName, MESSAGES.lastNameRequired, MESSAGES.lastNameTooLong),
    email: emailError(values.email),
    ...newPasswordErrors(values.password, values.confirmPassword),
  });
}

export interface ResetPasswordValues {
  password: string;
  confirmPassword: string;
}

export function validateResetPassword(values: ResetPasswordValues): FieldErrors<keyof ResetPasswordValues> {
  return compact(newPasswordErrors(values.password, values.confirmPassword));
}
