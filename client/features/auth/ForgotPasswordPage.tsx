import { useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { Alert } from "../../ui/Alert";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { AuthHeading, AuthLayout, BackToLogin } from "./AuthLayout";
import { authApi } from "./api";
import { useAuthForm } from "./use-auth-form";
import { validateForgotPassword } from "./validation";

export function ForgotPasswordPage() {
  const client = useApiClient();
  const [sent, setSent] = useState(false);
  const form = useAuthForm({ email: "" }, validateForgotPassword, async (values) => {
    await authApi(client).forgotPassword(values.email.trim());
    setSent(true);
  });

  return (
    <AuthLayout>
      <AuthHeading>Recuperar contraseña</AuthHeading>
      {sent ? (
        <Alert variant="success" title="Enlace enviado">
          Si existe una cuenta con ese correo electrónico, recibirás un enlace para restablecer tu contraseña.
          Revisa tu bandeja de entrada y la carpeta de spam.
        </Alert>
      ) : (
        <form noValidate onSubmit={form.submit} className="flex flex-col gap-4">
          <p className="text-sm text-stone-600">
            Ingresa tu correo electrónico y te enviaremos un enlace para restablecer tu contraseña.
          </p>
          {form.banner && <Alert variant="error">{form.banner}</Alert>}
          <Input
            label="Correo electrónico"
            type="email"
            autoComplete="email"
            placeholder="tu@ejemplo.com"
            {...form.field("email")}
          />
          <Button type="submit" loading={form.submitting} className="w-full">
            Enviar enlace de recuperación
          </Button>
        </form>
      )}
      <BackToLogin />
    </AuthLayout>
  );
}
