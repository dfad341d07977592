/*
 * Builds answers in a plain and a gzip form and serves them with entity tags, so that a client
 * holding the current bytes gets a 304. PreparedAnswers shares each built answer through a
 * shared_ptr to const, which lets requests read it after the lock is released.
 */
#include "http/prepared_answers.hpp"

#include <mutex>

#include "http/compression.hpp"

namespace orvanta::http {

// gzipped is made from plain, not from `body`, which has been moved from by then; plain must
// therefore stay declared before gzipped.
PreparedAnswer::PreparedAnswer(const std::string& tag, std::string type, std::string cache, std::string body)
    : content_type(std::move(type)),
      cache_control(std::move(cache)),
      plain(std::move(body)),
      plain_etag("\"" + tag + "\""),
      gzipped(gzip(plain)),
      gzipped_etag("\"" + tag + ".gz\"") {}

Response respond(const PreparedAnswer& answer, const Request& request) {
  const auto accept = request.header("accept-encoding");
  const bool send_gzip = accept && accepts_gzip(*accept);
  const std::string& etag = send_gzip ? answer.gzipped_etag : answer.plain_etag;
  Response response;
  response.set("etag", etag);
  response.set("cache-control", answer.cache_control);
  response.set("vary", "accept-encoding");
  // The tag has to match that of the form chosen above, so a client holding the plain form that
  // now accepts gzip gets a full answer.
  if (request.header("if-none-match") == std::optional<std::string_view>(etag)) {
    response.status = 304;
    return response;
  }
  response.set("content-type", answer.content_type);
  if (send_gzip) response.set("content-encoding", "gzip");
  response.body = send_gzip ? answer.gzipped : answer.plain;
  return response;
}

std::shared_ptr<const PreparedAnswer> PreparedAnswers::find(const std::string& key) const {
  const std::shared_lock lock(mutex_);
  const auto it = answers_.find(key);
  return it == answers_.end() ? nullptr : it->second;
}

std::shared_ptr<const PreparedAnswer> PreparedAnswers::get(const std::string& key, const Build& build) {
  if (auto found = find(key)) return found;
  // Built outside the lock: two first requests may both build, and the first one kept wins.
  auto built = std::make_shared<const PreparedAnswer>(build());
  const std::unique_lock lock(mutex_);
  // emplace leaves an entry already there untouched, so callers that raced all get the same
  // answer.
  return answers_.emplace(key, std::move(built)).first->second;
}

}  // namespace orvanta::http
