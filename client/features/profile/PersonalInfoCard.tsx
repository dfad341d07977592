import { type ChangeEvent, type FormEvent, useId, useState } from "react";
import { Button, Input, TextArea, TitledCard } from "../../ui";
import { type Profile, useUpdateProfile } from "./api";
import {
  BIO_MAX_LENGTH,
  bioCounter,
  type ProfileFields,
  profileError,
  profileFields,
  profileUpdate,
} from "./form-rules";
import { type Notice, NoticeBox } from "./Notice";

export interface PersonalInfoCardProps {
  userId: string;
  profile: Profile | undefined;
  loadFailed: boolean;
}

const LOAD_FAILED: Notice = { variant: "error", text: "No se pudo cargar el perfil" };

export function PersonalInfoCard({ userId, profile, loadFailed }: PersonalInfoCardProps) {
  const update = useUpdateProfile(userId);
  const [fields, setFields] = useState(() => profileFields(profile));
  // Each newly read profile (the first, and the one read after a save) refills the form.
  const [filledFrom, setFilledFrom] = useState(profile);
  if (profile !== filledFrom) {
    setFilledFrom(profile);
    setFields(profileFields(profile));
  }
  const [notice, setNotice] = useState<Notice | null>(null);
  const [saveStarted, setSaveStarted] = useState(false);
  const bioId = useId();
  const counterId = `${bioId}-counter`;

  const change =
    (field: keyof ProfileFields) => (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) =>
      setFields((current) => ({ ...current, [field]: event.target.value }));

  function save(event: FormEvent) {
    event.preventDefault();
    setSaveStarted(true);
    setNotice(null);
    const problem = profileError(fields);
    if (problem) {
      setNotice({ variant: "error", text: problem });
      return;
    }
    update.mutate(profileUpdate(fields), {
      onSuccess: () => setNotice({ variant: "success", text: "Perfil actualizado correctamente" }),
      onError: () => setNotice({ variant: "error", text: "No se pudo actualizar el perfil" }),
    });
  }

  return (
    <TitledCard title="Informacion personal">
      <form noValidate onSubmit={save} className="flex flex-col gap-4">
        <NoticeBox notice={notice ?? (loadFailed && !saveStarted ? LOAD_FAILED : null)} />
        <div className="grid gap-4 sm:grid-cols-2">
          <Input
            label="Nombre"
            autoComplete="given-name"
            maxLength={100}
            value={fields.firstName}
            onChange={change("firstName")}
          />
          <Input
            label="Apellido"
            autoComplete="family-name"
            maxLength={100}
            value={fields.lastName}
            onChange={change("lastName")}
          />
        </div>
        <Input
          label="Telefono"
          type="tel"
          autoComplete="tel"
          placeholder="Opcional"
          maxLength={40}
          value={fields.phone}
          onChange={change("phone")}
        />
        <div className="flex flex-col gap-1">
          <TextArea
            label="Biografia"
            id={bioId}
            rows={3}
            maxLength={BIO_MAX_LENGTH}
            placeholder="Cuentanos sobre ti..."
            aria-describedby={counterId}
            value={fields.bio}
            onChange={change("bio")}
            className="resize-y"
          />
          <p id={counterId} className="self-end text-xs text-stone-500">
            {bioCounter(fields.bio)}
          </p>
        </div>
        <div className="flex justify-end">
          <Button type="submit" loading={update.isPending}>
            Guardar cambios
          </Button>
        </div>
      </form>
    </TitledCard>
  );
}
