#pragma once
#include <memory>

#include "http/router.hpp"
#include "seminary/context.hpp"

namespace orvanta::seminary {

// A lesson's stored video: its playable address, and the upload form whose file, once it has
// landed, becomes the lesson's video.
void add_video_routes(http::Router& router, const std::shared_ptr<const SeminaryContext>& seminary);

// The landing handler's name, registered with the storage when the module installs.
inline constexpr const char* kLessonVideoLanded = "seminary.lesson-video";
// Where lesson videos are stored.
inline constexpr const char* kLessonVideoPrefix = "lessons/videos";

}  // namespace orvanta::seminary
