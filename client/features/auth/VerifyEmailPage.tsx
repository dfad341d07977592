import { useQuery } from "@tanstack/react-query";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { isApiResponseError } from "../../lib/api/errors";
import { Alert } from "../../ui/Alert";
import { StatusLine } from "../../ui/StatusLine";
import { AuthHeading, AuthLayout, BackToLogin } from "./AuthLayout";
import { verifyEmailQuery } from "./api";

const VERIFY_FAILED = "Ocurrió un error al verificar tu correo electrónico. Intenta de nuevo más tarde.";

export function VerifyEmailPage({ token }: { token: string }) {
  const client = useApiClient();
  const verification = useQuery(verifyEmailQuery(client, token));

  return (
    <AuthLayout>
      <AuthHeading>Verificación de correo electrónico</AuthHeading>
      {verification.isPending ? (
        <StatusLine spinner="large" className="py-4 text-sm">
          Verificando tu correo electrónico...
        </StatusLine>
      ) : verification.isError ? (
        <>
          <Alert variant="error" title="Error de verificación">
            {isApiResponseError(verification.error) ? verification.error.message : VERIFY_FAILED}
          </Alert>
          <BackToLogin />
        </>
      ) : (
        <>
          <Alert variant="success" title="Correo verificado">
            Tu correo electrónico ha sido verificado correctamente. Ya puedes acceder a todas las
            funcionalidades de la plataforma.
          </Alert>
          <BackToLogin label="Ir a iniciar sesión" />
        </>
      )}
    </AuthLayout>
  );
}
