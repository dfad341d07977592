import { memberSince, roleLabel } from "./account-display";
import { bioCounter, passwordChange, passwordError, profileError, profileUpdate } from "./form-rules";

const fields = (firstName: string, lastName: string, phone = "", bio = "") => ({
  firstName,
  lastName,
  phone,
  bio,
});

describe("profile form rules", () => {
  it.each([
    ["both names blank", fields("", ""), "El nombre es requerido"],
    ["a first name of spaces", fields("   ", "López"), "El nombre es requerido"],
    ["a last name of spaces", fields("Ana", " \t "), "El apellido es requerido"],
    ["both names present", fields("Ana", "López"), null],
  ])("%s → %s", (_case, values, message) => {
    expect(profileError(values)).toBe(message);
  });

  it.each([
    [
      "trims every text",
      fields("  Ana ", " López  ", " 555 123 ", "  Pastora.  "),
      { firstName: "Ana", lastName: "López", phone: "555 123", bio: "Pastora." },
    ],
    [
      "sends no phone or biography when they are empty or only spaces",
      fields("Ana", "López", "   ", "\n  "),
      { firstName: "Ana", lastName: "López", phone: null, bio: null },
    ],
  ])("update %s", (_case, values, sent) => {
    expect(profileUpdate(values)).toEqual(sent);
  });

  it("counts the biography against 500", () => {
    expect(bioCounter("")).toBe("0/500");
    expect(bioCounter("a".repeat(500))).toBe("500/500");
  });
});

describe("password form rules", () => {
  const pw = (currentPassword: string, newPassword: string, confirmPassword: string) => ({
    currentPassword,
    newPassword,
    confirmPassword,
  });

  it.each([
    ["everything empty", pw("", "", ""), "La contrasena actual es requerida"],
    [
      "no current password, good new one",
      pw("", "nueva-clave", "nueva-clave"),
      "La contrasena actual es requerida",
    ],
    [
      "7 characters with a matching confirmation",
      pw("actual", "1234567", "1234567"),
      "La nueva contrasena debe tener al menos 8 caracteres",
    ],
    [
      "7 characters and a mismatch",
      pw("actual", "1234567", "otra"),
      "La nueva contrasena debe tener al menos 8 caracteres",
    ],
    ["a different confirmation", pw("actual", "nueva-clave", "nueva-clave!"), "Las contrasenas no coinciden"],
    ["an empty confirmation", pw("actual", "nueva-clave", ""), "Las contrasenas no coinciden"],
    ["exactly 8 characters, matching", pw("actual", "12345678", "12345678"), null],
    // Characters, not UTF-16 units: four emoji are four characters.
    [
      "4 emoji and 3 letters",
      pw("actual", "🙏🙏🙏🙏abc", "🙏🙏🙏🙏abc"),
      "La nueva contrasena debe tener al menos 8 caracteres",
    ],
  ])("%s → %s", (_case, values, message) => {
    expect(passwordError(values)).toBe(message);
  });

  it("sends the current and new passwords as typed, never the confirmation", () => {
    expect(passwordChange(pw(" actual ", " nueva clave ", " nueva clave "))).toEqual({
      currentPassword: " actual ",
      newPassword: " nueva clave ",
    });
  });
});

describe("account wording", () => {
  it.each([
    ["student", "Estudiante"],
    ["teacher", "Maestro"],
    ["admin", "Administrador"],
    ["superadmin", "Superadministrador"],
    ["pastor", "pastor"],
    ["constructor", "constructor"],
  ])("role %s reads %s", (role, label) => {
    expect(roleLabel(role)).toBe(label);
  });

  it.each([
    ["2025-03-05T12:00:00Z", "UTC", "5 de marzo de 2025"],
    ["2024-12-31T23:30:00Z", "UTC", "31 de diciembre de 2024"],
    // Late evening in Mexico City is already the next day in UTC.
    ["2025-01-01T03:00:00Z", "America/Mexico_City", "31 de diciembre de 2024"],
    [null, "UTC", null],
    ["", "UTC", null],
    ["no es fecha", "UTC", null],
  ])("member since %s in %s reads %s", (createdAt, timeZone, text) => {
    expect(memberSince(createdAt, timeZone)).toBe(text);
  });
});
