import { execFile, spawn } from "node:child_process";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { expectAccessible, expectAccessibleInEveryAppearance } from "../harness/accessibility";
import { apiSignIn, seedDemo, signInThroughForm } from "../harness/demo";
import { expect, test } from "../harness/fixtures";
import { serverBinary } from "../harness/paths";
import type { RunningServer } from "../harness/server";

// A member studies lessons an author prepared: a text lesson citing a verse, an MP4 lesson and
// an HLS lesson, the videos made here with ffmpeg and attached as renditions made elsewhere.
const JOURNEY_TIMEOUT = 240_000;
const STEP_TIMEOUT = 30_000;
const AUTHOR = "carlos@demo.orvanta.test";
const LEARNER = "mateo@demo.orvanta.test";

const run = promisify(execFile);

interface Lesson {
  id: string;
  title: string;
}

async function call<T>(
  base: string,
  token: string,
  method: string,
  path: string,
  body?: unknown,
): Promise<T> {
  const answer = await fetch(`${base}${path}`, {
    method,
    headers: {
      Authorization: `Bearer ${token}`,
      ...(body === undefined ? {} : { "Content-Type": "application/json" }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(answer.status, `${method} ${path}: ${await answer.clone().text()}`).toBeLessThan(300);
  return ((await answer.json()) as { data: T }).data;
}

/** `orvanta-server lesson-video LESSON PATH` on the running server's data folder. */
async function attachVideo(server: RunningServer, lessonId: string, path: string) {
  const child = spawn(serverBinary, ["lesson-video", lessonId, path], {
    env: { ...process.env, ORVANTA_DATA_DIR: server.dataDir, ORVANTA_DATABASE_URL: "" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const code = await new Promise<number | null>((resolve) => child.once("exit", resolve));
  if (code !== 0) throw new Error(`lesson-video failed (${code}):\n${output}`);
}

/** A 30-second test picture as one MP4 file and as an HLS rendition (a folder). */
async function makeVideos(folder: string) {
  const source = ["-f", "lavfi", "-i", "testsrc=duration=30:size=160x90:rate=10", "-pix_fmt", "yuv420p"];
  await run("ffmpeg", [
    "-loglevel",
    "error",
    "-y",
    ...source,
    "-movflags",
    "+faststart",
    join(folder, "clase.mp4"),
  ]);
  await mkdir(join(folder, "hls"));
  await run("ffmpeg", [
    "-loglevel",
    "error",
    "-y",
    ...source,
    "-hls_time",
    "4",
    "-hls_playlist_type",
    "vod",
    join(folder, "hls", "index.m3u8"),
  ]);
}

interface Scene {
  orgId: string;
  slug: string;
  text: Lesson;
  mp4: Lesson;
  hls: Lesson;
}

/** In the demo church's published course, a module the author adds with the three lessons. */
async function prepare(server: RunningServer, folder: string): Promise<Scene> {
  const token = await apiSignIn(server.url, AUTHOR);
  const orgs = await call<{ id: string; slug: string }[]>(server.url, token, "GET", "/api/organizations");
  const church = orgs.find((org) => org.slug === "comunidad-de-gracia");
  if (!church) throw new Error("the demo church is missing");
  const base = `/api/organizations/${church.id}/courses`;
  const courses = await call<{ id: string; slug: string; status: string }[]>(server.url, token, "GET", base);
  const course = courses.find((found) => found.status === "published");
  if (!course) throw new Error("the demo church has no published course");
  const module = await call<{ id: string }>(server.url, token, "POST", `${base}/${course.id}/modules`, {
    title: "Videos del curso",
    sortOrder: 9,
  });
  const lesson = (body: object) =>
    call<Lesson>(server.url, token, "POST", `${base}/${course.id}/modules/${module.id}/lessons`, body);
  const text = await lesson({
    title: "Lectura: el amor de Dios",
    type: "text",
    content: "Lee **Juan 3:16** hoy.\n\n- Medita en el versiculo.",
    sortOrder: 0,
  });
  const mp4 = await lesson({ title: "Clase en MP4", type: "video", sortOrder: 1 });
  const hls = await lesson({ title: "Clase en HLS", type: "video", sortOrder: 2 });
  await makeVideos(folder);
  await attachVideo(server, mp4.id, join(folder, "clase.mp4"));
  await attachVideo(server, hls.id, join(folder, "hls"));
  return { orgId: church.id, slug: course.slug, text, mp4, hls };
}

const video = (page: Page) => page.getByLabel("Video de la leccion");
const position = (page: Page) => video(page).evaluate((element) => (element as HTMLVideoElement).currentTime);

/** Plays the page's video (muted, as a page may without a gesture) until it passes `seconds`. */
async function playPast(page: Page, seconds: number) {
  await video(page).evaluate((element) => {
    const media = element as HTMLVideoElement;
    media.muted = true;
    return media.play();
  });
  await page.waitForFunction(
    (least) => (document.querySelector("video")?.currentTime ?? 0) > least,
    seconds,
    { timeout: STEP_TIMEOUT },
  );
}

test("a member follows a verse of a text lesson, watches an MP4 lesson across a reload and plays an HLS lesson", {
  timeout: JOURNEY_TIMEOUT,
}, async ({ server, page }) => {
  page.setDefaultTimeout(STEP_TIMEOUT);
  await seedDemo(server);
  const folder = await mkdtemp(join(tmpdir(), "orvanta-videos-"));
  try {
    const scene = await prepare(server, folder);
    const lessonAddress = (lesson: Lesson) =>
      `${server.url}/organizations/${scene.orgId}/seminary/${scene.slug}/lessons/${lesson.id}`;
    await signInThroughForm(page, server.url, LEARNER, { orgId: scene.orgId });

    // From the course page to the text lesson, and from its verse to the reader.
    await page.goto(`${server.url}/organizations/${scene.orgId}/seminary/${scene.slug}`);
    await page.getByRole("main").getByRole("link", { name: scene.text.title }).click();
    await page.waitForURL(`**/lessons/${scene.text.id}`);
    const verse = page.getByRole("link", { name: "Juan 3:16" });
    await verse.waitFor();
    await expectAccessibleInEveryAppearance(page, "Leccion", () => verse.waitFor());
    await verse.click();
    await page.waitForURL("**/bible/juan/3?verse=16");

    // The MP4 lesson: play, pause (a report), play on and reload while playing.
    await page.goto(lessonAddress(scene.mp4));
    await video(page).waitFor();
    await expectAccessible(page, "Leccion en video");
    await playPast(page, 3);
    const paused = page.waitForRequest(
      (request) => request.method() === "POST" && request.url().endsWith(`/lessons/${scene.mp4.id}/progress`),
    );
    await video(page).evaluate((element) => (element as HTMLVideoElement).pause());
    await paused;
    await page.reload();
    // What the server kept of the report the pause sent.
    const learner = await apiSignIn(server.url, LEARNER);
    const kept = await call<{ lastPosition: number }>(
      server.url,
      learner,
      "GET",
      `/api/organizations/${scene.orgId}/lessons/${scene.mp4.id}/progress`,
    );
    const left = kept.lastPosition;
    expect(left).toBeGreaterThanOrEqual(3);

    // Back where that report left it, with the watched stretch drawn.
    await video(page).waitFor();
    await page.waitForFunction(
      (at) => Math.abs((document.querySelector("video")?.currentTime ?? 0) - at) < 1.5,
      Math.floor(left),
      { timeout: STEP_TIMEOUT },
    );
    expect(Math.floor(await position(page))).toBeGreaterThanOrEqual(Math.floor(left) - 1);
    const strip = page.getByTestId("watched-strip");
    await strip.waitFor();
    const drawn = await strip.evaluate((element) =>
      Array.from(element.children).map((segment) => Number.parseFloat((segment as HTMLElement).style.width)),
    );
    expect(drawn.reduce((sum, width) => sum + width, 0)).toBeGreaterThan(5);

    // The HLS lesson plays through the HLS player.
    await page.goto(lessonAddress(scene.hls));
    await video(page).waitFor();
    await playPast(page, 2);
    expect(await video(page).evaluate((element) => (element as HTMLVideoElement).src)).toMatch(/^blob:/);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
