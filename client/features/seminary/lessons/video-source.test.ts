import { isHlsSource, playbackMode, videoArea, youTubeId } from "./video-source";

describe("YouTube addresses", () => {
  it.each([
    ["https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"],
    ["https://youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=30", "dQw4w9WgXcQ"],
    ["https://youtu.be/a_b-c1234_Z", "a_b-c1234_Z"],
    ["https://youtu.be/a_b-c1234_Z?t=10", "a_b-c1234_Z"],
    ["https://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"],
    ["ver https://youtu.be/AAAAAAAAAAA y https://youtu.be/BBBBBBBBBBB", "AAAAAAAAAAA"],
    ["https://youtu.be/short", null],
    ["https://youtu.be/dQw4w9WgXcQX", null],
    ["https://www.youtube.com/watch?list=dQw4w9WgXcQ", null],
    ["https://vimeo.com/123456789", null],
    ["", null],
    [null, null],
  ])("%s → %s", (url, id) => {
    expect(youTubeId(url)).toBe(id);
  });
});

describe("how a source plays", () => {
  it.each([
    ["https://cdn/x/index.m3u8", true, "hls"],
    ["https://cdn/x/index.m3u8?v=2", true, "hls"],
    ["https://cdn/x/index.m3u8", false, "element"],
    ["https://cdn/x/clase.mp4", true, "element"],
    ["https://cdn/x/clase.mp4?f=.m3u8", true, "element"],
  ] as const)("%s with the HLS player %s → %s", (source, runs, mode) => {
    expect(isHlsSource(source)).toBe(mode === "hls" || (!runs && source.split("?")[0]?.endsWith(".m3u8")));
    expect(playbackMode(source, runs)).toBe(mode);
  });
});

describe("the video area", () => {
  it.each([
    [
      "a YouTube short link, whatever the provider",
      { videoProvider: "spaces", videoUrl: "https://youtu.be/dQw4w9WgXcQ" },
      "https://cdn/signed.mp4",
      { kind: "youtube", embedUrl: "https://www.youtube.com/embed/dQw4w9WgXcQ" },
    ],
    [
      "an uploaded video plays from the signed address",
      { videoProvider: "spaces", videoUrl: "stored:video" },
      "https://cdn/signed.mp4",
      { kind: "player", source: "https://cdn/signed.mp4" },
    ],
    [
      "an uploaded video whose address is not known",
      { videoProvider: "spaces", videoUrl: "stored:video" },
      null,
      { kind: "unavailable" },
    ],
    [
      "another address as it is",
      { videoProvider: "bunny", videoUrl: "https://cdn/v.m3u8" },
      null,
      { kind: "player", source: "https://cdn/v.m3u8" },
    ],
    ["no address", { videoProvider: null, videoUrl: null }, null, { kind: "unavailable" }],
  ])("%s", (_what, lesson, address, area) => {
    expect(videoArea(lesson, address)).toEqual(area);
  });
});
