import { Link, useNavigate } from "@tanstack/react-router";
import { Alert } from "../../ui/Alert";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { useAuth } from "./AuthContext";
import { AuthHeading, AuthLayout, authLinkClass } from "./AuthLayout";
import { useAuthForm } from "./use-auth-form";
import { validateRegister } from "./validation";

const EMPTY = { firstName: "", lastName: "", email: "", password: "", confirmPassword: "" };

export function RegisterPage() {
  const { register } = useAuth();
  const navigate = useNavigate();
  const form = useAuthForm(EMPTY, validateRegister, async (values) => {
    // The confirmation stays on this screen.
    await register({
      firstName: values.firstName.trim(),
      lastName: values.lastName.trim(),
      email: values.email.trim(),
      password: values.password,
    });
    await navigate({ to: "/dashboard" });
  });

  return (
    <AuthLayout>
      <AuthHeading>Crear cuenta</AuthHeading>
      <form noValidate onSubmit={form.submit} className="flex flex-col gap-4">
        {form.banner && <Alert variant="error">{form.banner}</Alert>}
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
          <Input
            label="Nombre"
            autoComplete="given-name"
            placeholder="Tu nombre"
            {...form.field("firstName")}
          />
          <Input
            label="Apellido"
            autoComplete="family-name"
            placeholder="Tu apellido"
            {...form.field("lastName")}
          />
        </div>
        <Input
          label="Correo electrónico"
          type="email"
          autoComplete="email"
          placeholder="tu@ejemplo.com"
          {...form.field("email")}
        />
        <Input
          label="Contraseña"
          type="password"
          autoComplete="new-password"
          placeholder="Mínimo 8 caracteres"
          {...form.field("password")}
        />
        <Input
          label="Confirmar contraseña"
          type="password"
          autoComplete="new-password"
          placeholder="Repite tu contraseña"
          {...form.field("confirmPassword")}
        />
        <Button type="submit" loading={form.submitting} className="w-full">
          Crear cuenta
        </Button>
      </form>
      <p className="mt-6 text-center text-sm text-stone-600">
        ¿Ya tienes una cuenta?{" "}
        <Link to="/login" className={authLinkClass}>
          Iniciar sesión
        </Link>
      </p>
    </AuthLayout>
  );
}
