import { useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { Alert } from "../../ui/Alert";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { AuthHeading, AuthLayout, BackToLogin } from "./AuthLayout";
import { authApi } from "./api";
import { useAuthForm } from "./use-auth-form";
import { validateResetPassword } from "./validation";

export function ResetPasswordPage({ token }: { token: string }) {
  const client = useApiClient();
  const [done, setDone] = useState(false);
  const form = useAuthForm({ password: "", confirmPassword: "" }, validateResetPassword, async (values) => {
    await authApi(client).resetPassword(token, values.password);
    setDone(true);
  });

  return (
    <AuthLayout>
      <AuthHeading>Restablecer contraseña</AuthHeading>
      {done ? (
        <>
          <Alert variant="success" title="Contraseña restablecida">
            Tu contraseña ha sido actualizada correctamente. Ya puedes iniciar sesión con tu nueva contraseña.
          </Alert>
          <BackToLogin label="Ir a iniciar sesión" />
        </>
      ) : (
        <>
          <form noValidate onSubmit={form.submit} className="flex flex-col gap-4">
            {form.banner && <Alert variant="error">{form.banner}</Alert>}
            <Input
              label="Nueva contraseña"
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
              Restablecer contraseña
            </Button>
          </form>
          <BackToLogin />
        </>
      )}
    </AuthLayout>
  );
}
