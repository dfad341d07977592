import { useEffect } from "react";
import { Alert, Button, Modal } from "../../../ui";
import { useDeleteSong } from "./api";

export interface SongDeleteDialogProps {
  open: boolean;
  orgId: string;
  songId: string;
  title: string;
  onClose: () => void;
  onDeleted: () => void;
}

/** Asks before deleting a song; a failure is shown inside and the dialog stays open. */
export function SongDeleteDialog({ open, orgId, songId, title, onClose, onDeleted }: SongDeleteDialogProps) {
  const remove = useDeleteSong(orgId);
  const { reset } = remove;
  // Each opening starts without the last one's failure.
  useEffect(() => {
    if (open) reset();
  }, [open, reset]);
  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Eliminar canto"
      size="sm"
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancelar
          </Button>
          <Button
            variant="danger"
            disabled={remove.isPending}
            onClick={() => remove.mutate(songId, { onSuccess: onDeleted })}
          >
            {remove.isPending ? "Eliminando..." : "Eliminar"}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <p className="text-stone-700">{`¿Eliminar ‘${title}’? Esta accion no se puede deshacer.`}</p>
        {remove.isError && <Alert variant="error">No se pudo eliminar el canto</Alert>}
      </div>
    </Modal>
  );
}
