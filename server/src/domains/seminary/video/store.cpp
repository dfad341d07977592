/*
 * Reads and replaces the video bound to a lesson and builds its playable address. A playlist name,
 * when present, marks the key as a folder and not a single file, and that distinction is carried
 * from the row to the address.
 */
#include "seminary/video/store.hpp"

namespace orvanta::seminary {

// No result means that the lesson does not exist; a result with `stored` empty means that it
// exists without a video.
std::optional<LessonVideo> lesson_video(db::Session& s, const std::string& lesson_id) {
  const auto found = s.execute(
      "SELECT c.organization_id, l.video_key, l.video_playlist FROM course_lessons l JOIN courses c "
      "ON c.id = l.course_id WHERE l.id = $1",
      {lesson_id});
  if (found.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  LessonVideo video{row.text(0), std::nullopt};
  if (!row.is_null(1)) video.stored = StoredVideo{row.text(1), row.optional_text(2)};
  return video;
}

void attach_video(db::Session& s, storage::Files& files, const std::string& lesson_id, const StoredVideo& video,
                  std::optional<std::int64_t> duration, std::int64_t now) {
  // The old key must be read before the UPDATE overwrites it. Attaching the same key again
  // releases nothing, since the lesson still uses that file.
  const auto previous = lesson_video(s, lesson_id);
  if (previous && previous->stored && previous->stored->key != video.key)
    files.release(s, previous->organization_id, previous->stored->key);
  s.execute(
      "UPDATE course_lessons SET video_key = $2, video_playlist = $3, video_duration = $4, video_provider = 'spaces', "
      "updated_at = $5 WHERE id = $1",
      {lesson_id, video.key, db::nullable(video.playlist), db::nullable(duration), now});
}

std::string video_address(const storage::Files& files, const StoredVideo& video) {
  storage::AddressOptions options;
  options.inline_media = true;
  if (video.playlist) return files.folder_address(video.key, *video.playlist, options);
  return files.address(video.key, options);
}

}  // namespace orvanta::seminary
