#pragma once
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Calls from this server to another one's HTTP API (a payment provider, an AI provider).
namespace orvanta::web {

struct Answer {
  long status = 0;
  std::string body;
};

// The other server could not be reached, did not answer in time, or its answer was too large.
// The text names the transport failure only: it is safe for the log.
struct Unreachable : std::runtime_error {
  Unreachable(const std::string& what, bool sent) : std::runtime_error(what), request_sent(sent) {}
  // Whether the request went out before the failure (the other server may have acted on it).
  bool request_sent;
};

struct PostRequest {
  std::string url;                   // https://, or http:// (settings allow that only towards this machine)
  std::vector<std::string> headers;  // "Name: value" lines; may hold credentials, so never logged
  std::string body;
  std::chrono::milliseconds timeout{30'000};  // for the whole exchange
  std::size_t max_answer = 1024 * 1024;       // larger answers are Unreachable
};

// One POST; any status is an Answer. Blocks: call it from worker threads.
Answer post(const PostRequest& request);

}  // namespace orvanta::web
