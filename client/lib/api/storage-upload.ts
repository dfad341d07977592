// Large files go straight to object storage with the address and form fields the server
// handed out; no token and no signature travel with them.

export interface StorageUploadTarget {
  url: string;
  /** Policy fields, sent first and in the order the server gave them. */
  fields: Record<string, string>;
}

export class StorageUploadError extends Error {
  /** The storage's HTTP status, or 0 when the transfer broke off without an answer. */
  readonly status: number;

  constructor(status: number) {
    super(status === 0 ? "upload interrupted" : `upload refused with status ${status}`);
    this.name = "StorageUploadError";
    this.status = status;
  }
}

export function storageUploadForm(target: StorageUploadTarget, file: Blob): FormData {
  const form = new FormData();
  for (const [name, value] of Object.entries(target.fields)) form.append(name, value);
  form.append("file", file);
  return form;
}

/** Whole percent of bytes sent, kept within 0–100. */
export function uploadPercent(loaded: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.max(0, Math.round((loaded / total) * 100)));
}

export interface StorageUploadOptions {
  /** Called with the whole percent sent, each time it changes. */
  onProgress?: (percent: number) => void;
  signal?: AbortSignal;
}

/** Posts the file; resolves on any 2xx, rejects with `StorageUploadError` otherwise. */
export function uploadToStorage(
  target: StorageUploadTarget,
  file: File | Blob,
  options: StorageUploadOptions = {},
): Promise<void> {
  const form = storageUploadForm(target, file);
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    let lastPercent = -1;
    request.upload.addEventListener("progress", (event) => {
      if (!event.lengthComputable) return;
      const percent = uploadPercent(event.loaded, event.total);
      if (percent !== lastPercent) {
        lastPercent = percent;
        options.onProgress?.(percent);
      }
    });
    request.addEventListener("load", () => {
      if (request.status >= 200 && request.status < 300) resolve();
      else reject(new StorageUploadError(request.status));
    });
    const broken = () => reject(new StorageUploadError(0));
    request.addEventListener("error", broken);
    request.addEventListener("abort", broken);
    request.addEventListener("timeout", broken);
    options.signal?.addEventListener("abort", () => request.abort(), { once: true });
    request.open("POST", target.url);
    request.send(form);
  });
}
