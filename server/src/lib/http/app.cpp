/*
 * Takes an HTTP request to its answer. A call first passes admit, which gives either a refusal or
 * the matched route with its context; the route's handler, quick function or stream then runs.
 * This happens inside answer_safely, which turns exceptions into error answers, and a final answer
 * goes through complete for CORS headers and the access line. Answers that come later and uploads
 * that arrive in pieces carry the same wrapping with them, so the request must stay alive until
 * they end. Paths outside /api without a route are served from the client's folder.
 */
#include "http/app.hpp"

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/log.hpp"
#include "db/database.hpp"
#include "http/compression.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/page_headers.hpp"
#include "http/request_signature.hpp"
#include "http/static_files.hpp"

namespace orvanta::http {
namespace {

std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  return std::move(body).str();
}

// Looks for %00 only. "%2500" passes, since the characters after its one percent sign are 2 and 5.
// A percent sign with fewer than two characters behind it ends the search.
bool holds_escaped_nul(std::string_view target) {
  for (auto at = target.find('%'); at != std::string_view::npos && at + 2 < target.size();
       at = target.find('%', at + 1))
    if (target[at + 1] == '0' && target[at + 2] == '0') return true;
  return false;
}

}  // namespace

std::optional<std::string_view> bearer_token(const Request& request) {
  const auto value = request.header("authorization");
  if (!value) return std::nullopt;
  constexpr std::string_view prefix = "Bearer ";
  // The prefix must match in case, and "Bearer " with nothing behind it counts as no token;
  // "Bearer abc" gives "abc".
  if (value->size() <= prefix.size() || value->substr(0, prefix.size()) != prefix) return std::nullopt;
  return value->substr(prefix.size());
}

App::App(AppSettings settings, Router router, Authenticator authenticator, Clock clock)
    : settings_(std::move(settings)),
      router_(std::move(router)),
      authenticator_(std::move(authenticator)),
      clock_(std::move(clock)) {
  const LimiterFactory make_limiter = settings_.limiters ? settings_.limiters : in_memory_limiters(clock_);
  // A limiter is filed under the address of its route inside router_, the address admit looks up
  // later, so the routes must not move once this has run.
  for (const auto& route : router_.routes())
    if (route.options.rate)
      limiters_.emplace(&route, make_limiter("route " + route.method + " " + route.pattern, route.options.rate->limit,
                                             route.options.rate->window_ms));
}

std::size_t App::body_limit(std::string_view method, std::string_view path) const {
  const auto match = router_.match(method, path);
  if (match.route) return match.route->options.max_body;
  // Unknown calls get their 404 or 405 without reading more than a small body; the client's files take none.
  return path.starts_with("/api/") ? 4096 : settings_.static_max_body;
}

bool App::websocket_origin_allowed(const Request& request) const {
  return classify_origin(request, settings_.public_origin) != OriginKind::foreign;
}

std::optional<Principal> App::authenticate(std::string_view access_token, TokenLookup lookup) const {
  if (access_token.empty() || !authenticator_) return std::nullopt;
  return authenticator_(access_token, lookup);
}

// An empty return means the request may go on. Only desktop clients are checked, known by their
// header or by the shell origin; without a signing key nobody is.
std::optional<Response> App::check_signature(const Request& request) const {
  if (settings_.signing_key.empty()) return std::nullopt;
  const bool desktop = request.header("x-client-type") == "desktop" ||
                       classify_origin(request, settings_.public_origin) == OriginKind::shell;
  if (!desktop) return std::nullopt;
  const SignedRequest signed_request{request.method,
                                     request.target,
                                     request.body,
                                     request.header("content-type"),
                                     request.header("x-app-timestamp"),
                                     request.header("x-app-signature")};
  const auto check =
      check_request_signature(settings_.signing_key, signed_request, clock_(), settings_.signature_window_ms);
  if (check == SignatureCheck::valid) return std::nullopt;
  // A missing signature passes while require_signature is off; every other failed check is refused
  // either way.
  if (check == SignatureCheck::missing && !settings_.require_signature) return std::nullopt;
  return error_response(403, text::bad_signature);
}

// Runs fn and maps what it throws. The type returned is fn's own, so one wrapper serves steps
// giving a Response and steps that may give none. logged_path is a reference because admit may
// replace it while fn runs, and the failure line below must use the new text. The handlers go from
// special to general: std::exception placed first would take the 503 cases too.
template <typename F>
auto App::answer_safely(const Request& request, const std::string& logged_path, F&& fn) const -> decltype(fn()) {
  try {
    return fn();
  } catch (const HttpError& e) {
    return error_response(e.status, e.what());
  } catch (const db::Unavailable& e) {
    log::error(std::string("database unavailable: ") + e.what());
    return error_response(503, text::unavailable);
  } catch (const std::exception& e) {
    log::error(std::string("failed ") + request.method + " " + logged_path + ": " + e.what());
    return error_response(500, text::internal);
  }
}

void App::complete(const Request& request, const std::string& client, OriginKind origin, const std::string& logged_path,
                   std::chrono::steady_clock::time_point started, Response& response) const {
  if (origin == OriginKind::shell) add_cors_headers(response);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  // The query string may carry a token (the WebSocket address), so only the path is logged.
  std::ostringstream line;
  // 12345 microseconds print as 12.3ms: 12345 / 1000 is 12 and 345 / 100 is 3, cut and not
  // rounded.
  line << "access " << client << ' ' << request.method << ' ' << logged_path << ' ' << response.status << ' '
       << elapsed / 1000 << '.' << (elapsed % 1000) / 100 << "ms";
  log::line(line.str());
}

std::optional<Response> App::answer(const Request& request, const Run& run) const {
  const auto started = std::chrono::steady_clock::now();
  const OriginKind origin = classify_origin(request, settings_.public_origin);
  const std::string client = client_address(settings_.trusted_proxies, request);
  std::string logged_path = request.path;
  auto response = answer_safely(request, logged_path, [&]() -> std::optional<Response> {
    auto admitted = admit(request, client, origin, logged_path);
    if (auto* refused = std::get_if<Response>(&admitted)) return std::move(*refused);
    auto& [route, context] = std::get<Admitted>(admitted);
    return run(*route, context);
  });
  if (response && response->awaited) {
    // The answer comes later, through the same error mapping, CORS headers and log line.
    auto start = std::move(response->awaited);
    // The wrapper runs after this function has returned: it copies the local values but refers to
    // the request and this App, so both must live until the answer is settled.
    response->awaited = [this, &request, client, origin, logged_path, started,
                         start = std::move(start)](const Settle& settle) {
      const Settle completed = [this, &request, client, origin, logged_path, started, settle](const AnswerStep& step) {
        // The step runs inside the function given to settle, so errors are mapped and the line
        // logged at the moment settle calls it, and the time logged includes the wait.
        settle([&] {
          auto answer = answer_safely(request, logged_path, step);
          complete(request, client, origin, logged_path, started, answer);
          return answer;
        });
      };
      try {
        start(completed);
      } catch (...) {
        // A failure to start is handed on as a step that throws it again, so answer_safely maps it
        // like any other.
        completed([failure = std::current_exception()]() -> Response { std::rethrow_exception(failure); });
      }
    };
    return response;
  }
  if (response) complete(request, client, origin, logged_path, started, *response);
  return response;
}

Response App::handle(const Request& request) const {
  // The result can be dereferenced because a refusal, an error and the handler's return each fill
  // it. The logic_error below ends as a 500.
  return *answer(request, [](const Route& route, Context& context) -> std::optional<Response> {
    if (!route.handler) throw std::logic_error("streaming route called without its stream");
    return route.handler(context);
  });
}

std::optional<Response> App::answer_quickly(const Request& request) const {
  const auto match = router_.match(request.method, request.path);
  if (!match.route || !match.route->quick) return std::nullopt;
  return answer(request, [](const Route& route, Context& context) { return route.quick(context); });
}

bool App::streams_body(std::string_view method, std::string_view path) const {
  const auto match = router_.match(method, path);
  return match.route && match.route->stream;
}

namespace {

// A route's stream as the network layer drives it: each step's answer, if it gives one, comes
// with failures mapped to error answers, CORS headers and the access-log line.
class CompletedStream final : public BodyStream {
 public:
  using Step = std::function<std::optional<Response>()>;
  using Run = std::function<std::optional<Response>(const Step&)>;
  CompletedStream(std::unique_ptr<BodyStream> inner, Run run) : inner_(std::move(inner)), run_(std::move(run)) {}

  std::optional<Response> write(std::string_view piece) override {
    // No answer means the piece was taken and more may follow. Once there is one, inner_ is gone,
    // so neither write nor finish may be called again.
    auto answer = run_([&] { return inner_->write(piece); });
    if (answer) inner_.reset();  // a refused upload is undone before its answer goes out
    return answer;
  }

  Response finish() override {
    auto answer = run_([&]() -> std::optional<Response> { return inner_->finish(); });
    inner_.reset();
    return std::move(*answer);
  }

 private:
  std::unique_ptr<BodyStream> inner_;
  Run run_;
};

}  // namespace

std::variant<Response, std::unique_ptr<BodyStream>> App::open_stream(const Request& request) const {
  const auto started = std::chrono::steady_clock::now();
  const OriginKind origin = classify_origin(request, settings_.public_origin);
  const std::string client = client_address(settings_.trusted_proxies, request);
  // Shared because run, below, keeps using it from inside the returned stream after this function
  // ends.
  auto logged_path = std::make_shared<std::string>(request.path);
  std::unique_ptr<BodyStream> stream;
  Response refused = answer_safely(request, *logged_path, [&] {
    auto admitted = admit(request, client, origin, *logged_path);
    if (auto* answer = std::get_if<Response>(&admitted)) return std::move(*answer);
    auto& [route, context] = std::get<Admitted>(admitted);
    // The context dies with this lambda, so a stream must take over what it needs from it. The
    // Response returned next is ignored once stream is set.
    stream = route->stream(context);
    return Response{};
  });
  if (!stream) {
    complete(request, client, origin, *logged_path, started, refused);
    return refused;
  }
  auto run = [this, &request, client, origin, logged_path, started](const CompletedStream::Step& step) {
    auto answer = answer_safely(request, *logged_path, step);
    // Pieces accepted without an answer write no line, so an upload is logged once, with the time
    // since it was opened.
    if (answer) complete(request, client, origin, *logged_path, started, *answer);
    return answer;
  };
  return std::make_unique<CompletedStream>(std::move(stream), run);
}

// The order decides which answer wins: a foreign origin gets 403 even for an unknown API call, and
// 404 and 405 come before the rate limiter, so they use up no allowance.
std::variant<Response, App::Admitted> App::admit(const Request& request, const std::string& client, OriginKind origin,
                                                 std::string& logged_path) const {
  // An escaped NUL means nothing in a path or query and cuts text short in C libraries and the
  // databases: refused before anything reads the address.
  if (holds_escaped_nul(request.target)) return error_response(400, text::nul_character);
  const bool api = request.path == "/api" || request.path.starts_with("/api/");
  auto match = router_.match(request.method, request.path);
  if (match.secret_pattern) logged_path = *match.secret_pattern;
  // Outside /api are the client's files, except the few pages the server renders itself
  // (the sandbox checkout), which are routes like the calls.
  if (!api && match.kind == RouteMatch::Kind::not_found) {
    if (auto pattern = secret_page_pattern(settings_.secret_pages, request.path)) logged_path = std::move(*pattern);
    if (request.method != "GET" && request.method != "HEAD") return error_response(405, text::method_not_allowed);
    return serve_client(request);
  }
  // Ahead of the origin and signature checks: browsers send a preflight without the custom headers
  // or the token.
  if (request.method == "OPTIONS" && request.header("access-control-request-method")) return preflight_response(origin);
  // A page of another site may not drive the API with the user's cookie.
  if (origin == OriginKind::foreign) return error_response(403, text::origin_refused);
  // Unknown calls are checked as well, so a desktop client with a bad signature gets 403 and not
  // 404.
  if (!match.route || match.route->options.signed_request)
    if (auto refused = check_signature(request)) return *refused;

  if (match.kind == RouteMatch::Kind::not_found) return error_response(404, text::not_found);
  if (match.kind == RouteMatch::Kind::method_not_allowed) {
    auto response = error_response(405, text::method_not_allowed);
    std::string allow;
    for (const auto& m : match.allowed) allow += (allow.empty() ? "" : ", ") + m;
    response.set("allow", allow);
    return response;
  }
  const Route& route = *match.route;
  // Counted before the token is looked at, so calls with a wrong token use up the allowance too.
  if (auto it = limiters_.find(&route); it != limiters_.end() && !it->second->try_record(limit_key(client)))
    return error_response(429, text::too_many);

  Admitted admitted{&route, Context{request, std::move(match.params), std::nullopt, {}, client}};
  Context& context = admitted.context;
  if (route.options.authenticated) {
    const auto token = bearer_token(request);
    context.principal = token ? authenticate(*token) : std::nullopt;
    if (!context.principal) return error_response(401, text::unauthenticated);
  }
  // Last, so that the guard can read the principal. No return value is used: it refuses by
  // throwing, which answer_safely maps.
  if (route.options.guard) route.options.guard->check(context);
  return admitted;
}

Response App::serve_client(const Request& request) const {
  auto file = settings_.client_dir.empty() ? std::nullopt : resolve_static(settings_.client_dir, request.path);
  if (!file) return error_response(404, text::not_found);
  Response response;
  for (auto& [name, value] : page_security_headers(settings_.public_origin, request.header("host")))
    response.set(std::move(name), std::move(value));
  response.set("content-type", file->content_type);
  // 31536000 seconds are 365 days. no-cache lets a browser keep the file but makes it ask before
  // each use.
  response.set("cache-control", file->immutable ? "public, max-age=31536000, immutable" : "no-cache");
  const bool compressible = worth_compressing(file->content_type);
  // Set even when plain bytes go out, so that a shared cache does not give one client's encoding
  // to another.
  if (compressible) response.set("vary", "accept-encoding");
  const auto accept = request.header("accept-encoding");
  const bool send_gzip = compressible && accept && accepts_gzip(*accept);
  if (send_gzip) response.set("content-encoding", "gzip");
  if (request.method == "HEAD") return response;
  if (send_gzip) {
    response.body = *compressed_file(*file);
    return response;
  }
  response.body = read_whole_file(file->path);
  return response;
}

// Hashed build files never change under their name: each is compressed once and kept. The
// entry document is small and may change with a new build, so it is compressed on each request.
std::shared_ptr<const std::string> App::compressed_file(const StaticFile& file) const {
  const auto key = file.path.string();
  if (file.immutable) {
    const std::scoped_lock lock(gzip_cache_->mutex);
    if (const auto it = gzip_cache_->files.find(key); it != gzip_cache_->files.end()) return it->second;
  }
  // Compressed with the lock released, so other files are not held up. Two requests may do the
  // same work at once; emplace then keeps the first entry and both return equal bytes.
  auto compressed = std::make_shared<const std::string>(gzip(read_whole_file(file.path)));
  if (file.immutable) {
    const std::scoped_lock lock(gzip_cache_->mutex);
    gzip_cache_->files.emplace(key, compressed);
  }
  return compressed;
}

}  // namespace orvanta::http
