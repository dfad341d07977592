import { type ChangeEvent, type FormEvent, useState } from "react";
import { Button, Input, TitledCard } from "../../ui";
import { useChangePassword } from "./api";
import { EMPTY_PASSWORD_FIELDS, type PasswordFields, passwordChange, passwordError } from "./form-rules";
import { type Notice, NoticeBox } from "./Notice";

export function PasswordCard() {
  const change = useChangePassword();
  const [fields, setFields] = useState<PasswordFields>(EMPTY_PASSWORD_FIELDS);
  const [notice, setNotice] = useState<Notice | null>(null);

  const edit = (field: keyof PasswordFields) => (event: ChangeEvent<HTMLInputElement>) =>
    setFields((current) => ({ ...current, [field]: event.target.value }));

  function submit(event: FormEvent) {
    event.preventDefault();
    setNotice(null);
    const problem = passwordError(fields);
    if (problem) {
      setNotice({ variant: "error", text: problem });
      return;
    }
    change.mutate(passwordChange(fields), {
      onSuccess: () => {
        setFields(EMPTY_PASSWORD_FIELDS);
        setNotice({ variant: "success", text: "Contrasena actualizada correctamente" });
      },
      onError: () =>
        setNotice({
          variant: "error",
          text: "No se pudo cambiar la contrasena. Verifica tu contrasena actual.",
        }),
    });
  }

  return (
    <TitledCard title="Cambiar contrasena">
      <form noValidate onSubmit={submit} className="flex flex-col gap-4">
        <NoticeBox notice={notice} />
        <Input
          label="Contrasena actual"
          type="password"
          autoComplete="current-password"
          value={fields.currentPassword}
          onChange={edit("currentPassword")}
        />
        <Input
          label="Nueva contrasena"
          type="password"
          autoComplete="new-password"
          placeholder="Minimo 8 caracteres"
          value={fields.newPassword}
          onChange={edit("newPassword")}
        />
        <Input
          label="Confirmar nueva contrasena"
          type="password"
          autoComplete="new-password"
          value={fields.confirmPassword}
          onChange={edit("confirmPassword")}
        />
        <div className="flex justify-end">
          <Button type="submit" loading={change.isPending}>
            Cambiar contrasena
          </Button>
        </div>
      </form>
    </TitledCard>
  );
}
