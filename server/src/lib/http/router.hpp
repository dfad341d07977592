#pragma once
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"
#include "http/principal.hpp"

namespace orvanta::http {

// Path parameters of a matched route, already percent-decoded.
class PathParams {
 public:
  void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
  const std::string& text(std::string_view name) const;
  // For {name:int} parameters; the router matched only digits.
  std::int64_t integer(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

struct Context {
  const Request& request;
  PathParams params;
  std::optional<Principal> principal;  // set on routes that require a signed-in caller
  std::any scope;                      // what the route's guard established, read through the guard's module
  std::string client = {};             // the caller's address (see client_address())

  const Principal& user() const { return *principal; }
};

// A check a route declares, run once the caller is signed in and before the handler (an
// organization call checks membership, role and feature). It refuses by throwing HttpError
// and may leave what it established in Context::scope.
class Guard {
 public:
  virtual ~Guard() = default;
  virtual void check(Context& context) const = 0;
};

using RouteHandler = std::function<Response(Context&)>;

// A call that takes its body piece by piece (a file upload) instead of whole in memory. Its
// calls run on the worker pool, one at a time, in the body's order.
class BodyStream {
 public:
  // A stream dropped before finish() answered (the client left, the body was refused) undoes
  // whatever it had started.
  virtual ~BodyStream() = default;
  // The next piece of the body. An answer refuses the rest, which is then not read. May throw
  // HttpError like a handler.
  virtual std::optional<Response> write(std::string_view piece) = 0;
  // The whole body has arrived: the answer.
  virtual Response finish() = 0;
};

// Opens the body stream of a streaming call once its headers have passed every check.
using StreamHandler = std::function<std::unique_ptr<BodyStream>(Context&)>;

// Answers a call from memory alone, without blocking, on the network thread: an answer goes out
// at once, without the hand-over to the worker pool; nullopt leaves the call to its handler there.
using QuickHandler = std::function<std::optional<Response>(Context&)>;

struct RateRule {
  int limit;               // requests allowed …
  std::int64_t window_ms;  // … per this window, per client address
};

struct RouteOptions {
  bool authenticated = false;
  std::size_t max_body = 64 * 1024;
  std::optional<RateRule> rate;
  // The path itself is a credential (a one-use address): the access log shows the pattern instead.
  bool secret_path = false;
  // Checked before the handler (see Guard); needs `authenticated`.
  std::shared_ptr<const Guard> guard;
  // The desktop client's request signature applies. Off for addresses that are credentials
  // of their own (a signed upload form, a signed download address), which the client reaches
  // without its API headers.
  bool signed_request = true;
};

// The options of a call that needs a signed-in caller.
inline RouteOptions signed_in() {
  RouteOptions options;
  options.authenticated = true;
  return options;
}

struct Route {
  std::string method;
  std::string pattern;
  RouteHandler handler;  // empty on a streaming route
  RouteOptions options;
  StreamHandler stream;  // set on a streaming route
  QuickHandler quick;    // optional, tried before `handler`
};

struct RouteMatch {
  enum class Kind { found, not_found, method_not_allowed } kind = Kind::not_found;
  const Route* route = nullptr;
  PathParams params;
  std::vector<std::string> allowed;  // for method_not_allowed
  // The pattern of a route whose path is a credential and matches the path, whatever the method:
  // what the access log shows instead of the path.
  std::optional<std::string> secret_pattern;
};

// Routes by method and path pattern. A pattern's segments are fixed text, {name} (any
// non-empty segment), {name:int} (digits) or, last, {name*} (one or more non-empty segments,
// kept with their slashes). Where several patterns match a path, fixed segments win over
// parameters, and an int parameter over a free one, from left to right.
class Router {
 public:
  // Throws std::invalid_argument for a malformed pattern, a duplicate route or a guard without a caller.
  void add(std::string method, std::string pattern, RouteHandler handler, RouteOptions options = {});
  // A call often answered from memory: `quick` first (see QuickHandler), else `handler`. Throws
  // std::invalid_argument for a call with a caller, guard or rate limit, whose checks may need
  // the database.
  void add_with_quick_answer(std::string method, std::string pattern, QuickHandler quick, RouteHandler handler,
                             RouteOptions options = {});
  // A call whose body is streamed to `stream` (see BodyStream); `options.max_body` bounds it.
  void add_stream(std::string method, std::string pattern, StreamHandler stream, RouteOptions options);
  RouteMatch match(std::string_view method, std::string_view path) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  enum class SegmentKind { fixed = 2, integer = 1, text = 0, rest = -1 };
  struct Segment {
    SegmentKind kind;
    std::string value;  // fixed text or parameter name
  };
  struct Compiled {
    std::vector<Segment> segments;
    std::size_t route;  // index into routes_
  };
  void insert(Route route);

  std::vector<Route> routes_;
  std::vector<Compiled> compiled_;
};

}  // namespace orvanta::http
