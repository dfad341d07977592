import { Link, useNavigate } from "@tanstack/react-router";
import { Alert } from "../../ui/Alert";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { useAuth } from "./AuthContext";
import { AuthHeading, AuthLayout, authLinkClass } from "./AuthLayout";
import { useAuthForm } from "./use-auth-form";
import { validateLogin } from "./validation";

export function LoginPage() {
  const { login } = useAuth();
  const navigate = useNavigate();
  const form = useAuthForm({ email: "", password: "" }, validateLogin, async (values) => {
    await login(values.email.trim(), values.password);
    await navigate({ to: "/dashboard" });
  });

  return (
    <AuthLayout>
      <AuthHeading>Iniciar sesión</AuthHeading>
      <form noValidate onSubmit={form.submit} className="flex flex-col gap-4">
        {form.banner && <Alert variant="error">{form.banner}</Alert>}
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
          autoComplete="current-password"
          placeholder="Tu contraseña"
          {...form.field("password")}
        />
        <div className="text-right text-sm">
          <Link to="/forgot-password" className={authLinkClass}>
            ¿Olvidaste tu contraseña?
          </Link>
        </div>
        <Button type="submit" loading={form.submitting} className="w-full">
          Iniciar sesión
        </Button>
      </form>
      <p className="mt-6 text-center text-sm text-stone-600">
        ¿No tienes una cuenta?{" "}
        <Link to="/register" className={authLinkClass}>
          Crear cuenta
        </Link>
      </p>
    </AuthLayout>
  );
}
