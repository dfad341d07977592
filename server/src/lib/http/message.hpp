#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta::http {

// A header value without the spaces and tabs around it (HTTP's optional white space).
std::string_view trim_ows(std::string_view text);

// Header names are kept in lower case.
using Headers = std::vector<std::pair<std::string, std::string>>;

// A request as the application sees it, free of the network library's types.
struct Request {
  std::string method;  // upper case
  std::string target;  // path and query as received
  std::string path;    // percent-decoding is left to path parameters
  std::string query;   // after "?", without it
  Headers headers;
  std::string body;
  std::string peer;  // remote address

  std::optional<std::string_view> header(std::string_view lower_name) const;
  // A query parameter, percent-decoded; nullopt when absent.
  std::optional<std::string> query_param(std::string_view name) const;
  // A cookie sent in the Cookie header.
  std::optional<std::string> cookie(std::string_view name) const;
};

// An open file descriptor, closed when the last holder lets go.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A body sent from a slice of a file, read as it is written out, never whole in memory.
struct FileBody {
  std::shared_ptr<const OpenFile> file;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct Response;

// The rest of a call whose answer waits on another server (an AI provider), so that no worker
// thread waits with it. Called once with `settle`, it starts that work and, when the work ends,
// calls `settle` exactly once, from any thread, with the step that makes the answer (run there;
// it may throw like a handler, and must not refer to the handler's Context, which is gone).
using AnswerStep = std::function<Response()>;
using Settle = std::function<void(const AnswerStep&)>;
using Awaited = std::function<void(const Settle&)>;

struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  std::optional<FileBody> file;  // instead of `body` when set
  Awaited awaited;               // when set, the answer is still to come (see Awaited)

  void set(std::string name, std::string value);
  std::optional<std::string_view> header(std::string_view lower_name) const;
};

// Splits "path?query" into its parts.
std::pair<std::string, std::string> split_target(std::string_view target);

// A parameter of a query string ("a=1&b=x%20y"), percent-decoded; nullopt when absent.
std::optional<std::string> query_param(std::string_view query, std::string_view name);

// Percent-decodes a path segment or query value; nullopt when the escapes are malformed.
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space);

}  // namespace orvanta::http
