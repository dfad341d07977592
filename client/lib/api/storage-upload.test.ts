import { HttpResponse, http } from "msw";
import { setupServer } from "msw/node";
import { StorageUploadError, storageUploadForm, uploadPercent, uploadToStorage } from "./storage-upload";

const STORAGE = "http://storage.test/bucket";
const received: { names: string[]; file: FormDataEntryValue | null }[] = [];
let status = 204;

const server = setupServer(
  http.post(STORAGE, async ({ request }) => {
    const form = await request.formData();
    received.push({ names: [...form.keys()], file: form.get("file") });
    return new HttpResponse(null, { status });
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: "error" }));
afterEach(() => {
  received.length = 0;
  status = 204;
});
afterAll(() => server.close());

const target = { url: STORAGE, fields: { key: "uploads/abc", policy: "p0", "x-signature": "sig" } };

describe("storage upload", () => {
  it('puts the fields first, in order, and the file last under "file"', () => {
    const form = storageUploadForm(target, new File(["hola"], "notas.txt"));
    expect([...form.keys()]).toEqual(["key", "policy", "x-signature", "file"]);
    expect((form.get("file") as File).name).toBe("notas.txt");
  });

  it.each([
    [0, 1000, 0],
    [4, 1000, 0],
    [5, 1000, 1],
    [333, 1000, 33],
    [995, 1000, 100],
    [1000, 1000, 100],
    [10, 0, 0],
  ])("%i of %i bytes is %i percent", (loaded, total, percent) => {
    expect(uploadPercent(loaded, total)).toBe(percent);
  });

  it.each([200, 201, 204])(
    "counts status %i as success and sends the form to the storage",
    async (answer) => {
      status = answer;
      await expect(uploadToStorage(target, new File(["contenido"], "a.pdf"))).resolves.toBeUndefined();
      expect(received[0]?.names).toEqual(["key", "policy", "x-signature", "file"]);
      expect((received[0]?.file as File | undefined)?.size).toBe("contenido".length);
    },
  );

  it.each([400, 403, 500])("rejects status %i with the storage's status", async (answer) => {
    status = answer;
    const error = await uploadToStorage(target, new Blob(["x"])).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(StorageUploadError);
    expect((error as StorageUploadError).status).toBe(answer);
  });

  it("rejects a transfer that never gets an answer", async () => {
    server.use(http.post(STORAGE, () => HttpResponse.error()));
    const error = await uploadToStorage(target, new Blob(["x"])).catch((e: unknown) => e);
    expect(error).toMatchObject({ status: 0 });
  });
});
