// Rules of the profile and password forms: what blocks a save and what is sent.
import { VALIDATION_MESSAGES } from "../../lib/contract/messages";
import type { PasswordChange, Profile, ProfileUpdate } from "./api";

export const BIO_MAX_LENGTH = 500;
export const NEW_PASSWORD_MIN_LENGTH = 8;

export interface ProfileFields {
  firstName: string;
  lastName: string;
  phone: string;
  bio: string;
}

export interface PasswordFields {
  currentPassword: string;
  newPassword: string;
  confirmPassword: string;
}

export const EMPTY_PASSWORD_FIELDS: PasswordFields = {
  currentPassword: "",
  newPassword: "",
  confirmPassword: "",
};

/** The form's starting values; empty without a profile, so a failed load still leaves a usable form. */
export function profileFields(profile: Profile | undefined): ProfileFields {
  return {
    firstName: profile?.firstName ?? "",
    lastName: profile?.lastName ?? "",
    phone: profile?.phone ?? "",
    bio: profile?.bio ?? "",
  };
}

function firstFailing(rules: [boolean, string][]): string | null {
  return rules.find(([fails]) => fails)?.[1] ?? null;
}

/** The message of the first rule the profile form breaks, or null when it may be sent. */
export function profileError(fields: ProfileFields): string | null {
  return firstFailing([
    [fields.firstName.trim() === "", VALIDATION_MESSAGES.profileFirstNameRequired],
    [fields.lastName.trim() === "", VALIDATION_MESSAGES.profileLastNameRequired],
  ]);
}

const orNull = (text: string): string | null => (text === "" ? null : text);

/** The update as sent: every text trimmed, the optional ones as null when nothing is left. */
export function profileUpdate(fields: ProfileFields): ProfileUpdate {
  return {
    firstName: fields.firstName.trim(),
    lastName: fields.lastName.trim(),
    phone: orNull(fields.phone.trim()),
    bio: orNull(fields.bio.trim()),
  };
}

export function bioCounter(bio: string): string {
  return `${bio.length}/${BIO_MAX_LENGTH}`;
}

/** The message of the first rule the password form breaks, or null when it may be sent. */
export function passwordError(fields: PasswordFields): string | null {
  return firstFailing([
    [fields.currentPassword === "", "La contrasena actual es requerida"],
    [
      [...fields.newPassword].length < NEW_PASSWORD_MIN_LENGTH,
      "La nueva contrasena debe tener al menos 8 caracteres",
    ],
    [fields.confirmPassword !== fields.newPassword, "Las contrasenas no coinciden"],
  ]);
}

/** What the server receives: the confirmation stays on this side. */
export function passwordChange(fields: PasswordFields): PasswordChange {
  return { currentPassword: fields.currentPassword, newPassword: fields.newPassword };
}
