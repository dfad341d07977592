import { validateLogin, validateRegister, validateResetPassword } from "./validation";

const valid = {
  firstName: "Ana",
  lastName: "López",
  email: "ana@example.com",
  password: "secreta123",
  confirmPassword: "secreta123",
};

describe("sign-up rules: the first failing rule per field", () => {
  it.each([
    [
      "everything empty",
      { firstName: "", lastName: "", email: "", password: "", confirmPassword: "" },
      {
        firstName: "El nombre es obligatorio",
        lastName: "El apellido es obligatorio",
        email: "El correo electrónico es obligatorio",
        password: "La contraseña debe tener al menos 8 caracteres",
        confirmPassword: "Confirma tu contraseña",
      },
    ],
    [
      "names of spaces",
      { ...valid, firstName: "   ", lastName: " " },
      { firstName: "El nombre es obligatorio", lastName: "El apellido es obligatorio" },
    ],
    [
      "names over 100 characters",
      { ...valid, firstName: "a".repeat(101), lastName: "b".repeat(101) },
      {
        firstName: "El nombre no puede exceder 100 caracteres",
        lastName: "El apellido no puede exceder 100 caracteres",
      },
    ],
    [
      "names of exactly 100 characters",
      { ...valid, firstName: "á".repeat(100), lastName: "b".repeat(100) },
      {},
    ],
    [
      "an address without a domain",
      { ...valid, email: "ana@" },
      { email: "Ingresa un correo electrónico válido" },
    ],
    [
      "an address with spaces",
      { ...valid, email: "ana lopez@example.com" },
      { email: "Ingresa un correo electrónico válido" },
    ],
    [
      "a three-character password and no confirmation",
      { ...valid, password: "abc", confirmPassword: "" },
      {
        password: "La contraseña debe tener al menos 8 caracteres",
        confirmPassword: "Confirma tu contraseña",
      },
    ],
    [
      "a seven-character password",
      { ...valid, password: "1234567", confirmPassword: "1234567" },
      {
        password: "La contraseña debe tener al menos 8 caracteres",
      },
    ],
    ["an eight-character password", { ...valid, password: "12345678", confirmPassword: "12345678" }, {}],
    [
      "a mismatch while other fields fail",
      { ...valid, firstName: "", confirmPassword: "otra-cosa" },
      { firstName: "El nombre es obligatorio", confirmPassword: "Las contraseñas no coinciden" },
    ],
    ["everything right", valid, {}],
  ])("%s", (_case, values, expected) => {
    expect(validateRegister(values)).toEqual(expected);
  });
});

describe("reset rules", () => {
  it.each([
    [
      "both empty",
      "",
      "",
      {
        password: "La contraseña debe tener al menos 8 caracteres",
        confirmPassword: "Confirma tu contraseña",
      },
    ],
    [
      "short and no confirmation",
      "abc",
      "",
      {
        password: "La contraseña debe tener al menos 8 caracteres",
        confirmPassword: "Confirma tu contraseña",
      },
    ],
    [
      "short but matching",
      "abcdefg",
      "abcdefg",
      { password: "La contraseña debe tener al menos 8 caracteres" },
    ],
    ["long enough, different", "abcdefgh", "abcdefgx", { confirmPassword: "Las contraseñas no coinciden" }],
    ["long enough, matching", "abcdefgh", "abcdefgh", {}],
  ])("%s", (_case, password, confirmPassword, expected) => {
    expect(validateResetPassword({ password, confirmPassword })).toEqual(expected);
  });
});

describe("sign-in rules", () => {
  it.each([
    ["", "", { email: "El correo electrónico es obligatorio", password: "La contraseña es obligatoria" }],
    ["no-es-correo", "x", { email: "Ingresa un correo electrónico válido" }],
    ["ana@example.com", "", { password: "La contraseña es obligatoria" }],
    [" ana@example.com ", "x", {}],
  ])("%j / %j", (email, password, expected) => {
    expect(validateLogin({ email, password })).toEqual(expected);
  });
});
