import { type DragEvent, useRef, useState } from "react";
import { Button } from "../../../ui";

interface VideoUploadZoneProps {
  /** The percentage sent while an upload runs, else null. */
  percent: number | null;
  /** The lesson has a stored video already. */
  hasVideo: boolean;
  onFile: (file: File) => void;
}

/** A drop zone for one lesson's video, with a chooser limited to video files. */
export function VideoUploadZone({ percent, hasVideo, onFile }: VideoUploadZoneProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const drop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setOver(false);
    const file = event.dataTransfer.files[0];
    if (file) onFile(file);
  };
  return (
    // biome-ignore lint/a11y/noStaticElementInteractions: dropping is an extra; the button chooses a file
    <div
      onDragOver={(event) => {
        event.preventDefault();
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={drop}
      className={`flex flex-col items-center gap-2 rounded-lg border-2 border-dashed p-6 text-center text-sm ${
        over ? "border-amber-500 bg-amber-50" : "border-stone-300"
      }`}
    >
      <input
        ref={chooser}
        type="file"
        accept="video/*"
        className="hidden"
        tabIndex={-1}
        aria-hidden="true"
        onChange={(event) => {
          const file = event.target.files?.[0];
          if (file) onFile(file);
          event.target.value = "";
        }}
      />
      {percent !== null ? (
        <>
          <p className="text-stone-700">{`Subiendo video... ${percent}%`}</p>
          <div
            className="h-2 w-full overflow-hidden rounded-full bg-stone-200"
            role="progressbar"
            aria-label="Progreso de la subida"
            aria-valuenow={percent}
            aria-valuemin={0}
            aria-valuemax={100}
          >
            <div className="h-full bg-amber-500" style={{ width: `${percent}%` }} />
          </div>
        </>
      ) : hasVideo ? (
        <p className="text-stone-700">Video subido. Arrastra otro archivo para reemplazar.</p>
      ) : (
        <>
          <p className="text-stone-700">Arrastra un archivo de video aqui</p>
          <Button type="button" variant="secondary" size="sm" onClick={() => chooser.current?.click()}>
            Seleccionar archivo
          </Button>
        </>
      )}
    </div>
  );
}
