#pragma once
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "http/message.hpp"

namespace orvanta::http {

// An answer whose bytes never change once built, in its plain and its gzip form, each with
// its entity tag.
struct PreparedAnswer {
  // `tag` is unquoted; the gzip form's tag is told apart from the plain one's.
  PreparedAnswer(const std::string& tag, std::string content_type, std::string cache_control, std::string body);

  std::string content_type;
  std::string cache_control;
  std::string plain;
  std::string plain_etag;
  std::string gzipped;
  std::string gzipped_etag;
};

// The answer to `request`: the gzip form when accepted, else the plain one; 304 without a body
// when If-None-Match names the chosen form's tag.
Response respond(const PreparedAnswer& answer, const Request& request);

// Answers built once per key and kept for the life of the process: only for content that
// never changes and whose keys are bounded (a chapter of an installed version).
class PreparedAnswers {
 public:
  using Build = std::function<PreparedAnswer()>;
  std::shared_ptr<const PreparedAnswer> get(const std::string& key, const Build& build);
  // The answer when it is built already; never builds.
  std::shared_ptr<const PreparedAnswer> find(const std::string& key) const;

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const PreparedAnswer>> answers_;
};

}  // namespace orvanta::http
