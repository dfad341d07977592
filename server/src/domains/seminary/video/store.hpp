#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"
#include "storage/files.hpp"

// The stored video of a lesson: the file's key (or the folder of an HLS rendition, with its
// playlist's name), kept apart from the address an author types, so an update of the lesson
// never unbinds it.
namespace orvanta::seminary {

struct StoredVideo {
  std::string key;
  std::optional<std::string> playlist;  // an HLS rendition: the playlist inside the folder `key`
};

struct LessonVideo {
  std::string organization_id;
  std::optional<StoredVideo> stored;
};

// The lesson's organization and stored video, when the lesson exists.
std::optional<LessonVideo> lesson_video(db::Session& s, const std::string& lesson_id);

// Binds a stored video to the lesson, releasing the one it replaces, with its length (none:
// unknown). The lesson's provider becomes "spaces", the one that plays a stored video.
void attach_video(db::Session& s, storage::Files& files, const std::string& lesson_id, const StoredVideo& video,
                  std::optional<std::int64_t> duration, std::int64_t now);

// The playable address of a stored video, signed afresh.
std::string video_address(const storage::Files& files, const StoredVideo& video);

}  // namespace orvanta::seminary
