import { useQuery } from "@tanstack/react-query";
import { Alert } from "../../ui/Alert";
import { Spinner } from "../../ui/Spinner";
import { useApiClient } from "../api/ApiClientContext";
import { isApiResponseError } from "../api/errors";
import { AuthHeading, AuthLayout, BackToLogin } from "./AuthLayout";
import { authApi, authKeys } from "./api";

const VERIFY_FAILED = "Ocurrió un error al verificar tu correo electrónico. Intenta de nuevo más tarde.";

export function VerifyEmailPage({ token }: { token: string }) {
  const client = useApiClient();
  // A verification link is spent by its first use: one call, never retried or refetched.
  const verification = useQuery({
    queryKey: authKeys.verifyEmail(token),
    queryFn: () => authApi(client).verifyEmail(token),
    retry: false,
    staleTime: Number.POSITIVE_INFINITY,
    gcTime: Number.POSITIVE_INFINITY,
  });

  return (
    <AuthLayout>
      <AuthHeading>Verificación de correo electrónico</AuthHeading>
      {verification.isPending ? (
        <div role="status" className="flex flex-col items-center gap-3 py-4 text-sm text-stone-600">
          <Spinner className="h-8 w-8 text-amber-600" />
          <p>Verificando tu correo electrónico...</p>
        </div>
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
