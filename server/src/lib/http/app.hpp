#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/clock.hpp"
#include "http/client_address.hpp"
#include "http/message.hpp"
#include "http/origin_policy.hpp"
#include "http/rate_limiter.hpp"
#include "http/router.hpp"
#include "http/static_files.hpp"

namespace orvanta::http {

struct AppSettings {
  std::string signing_key;
  bool require_signature = false;
  std::int64_t signature_window_ms = 5 * 60 * 1000;
  std::string public_origin;  // scheme://host[:port] of the public address, when configured
  std::filesystem::path client_dir;
  std::size_t static_max_body = 0;  // the client's files take no body
  // Client pages whose address carries a credential ("/reset-password/{token}"): logged by pattern.
  std::vector<std::string> secret_pages;
  TrustedProxies trusted_proxies;  // whose forwarding headers name the client
  LimiterFactory limiters;         // where the routes' rate limits count; empty: this process's memory
};

// Whether a token found valid moments ago may be trusted without asking the database again.
enum class TokenLookup { recent_ok, fresh };

// Resolves a bearer access token to its caller; nullopt when unknown, expired or revoked.
using Authenticator = std::function<std::optional<Principal>(std::string_view access_token, TokenLookup lookup)>;

// The whole request pipeline, independent of the network layer: the client's address, origin
// and CORS, request signature, route, rate limit, authentication, handler, error answers and
// the access log.
// handle() blocks (database work) and runs on the worker pool.
class App {
 public:
  App(AppSettings settings, Router router, Authenticator authenticator, Clock clock = system_now_ms);

  // The largest body accepted for this call; checked before the body is read.
  std::size_t body_limit(std::string_view method, std::string_view path) const;
  // An answer with `awaited` set comes later (see Awaited): the caller starts it, and `request`
  // must outlive its settling.
  Response handle(const Request& request) const;
  // The answer of a call its route answers from memory now (see QuickHandler), through the same
  // checks, error answers, CORS headers and access log as handle(); nullopt: call handle() on
  // the worker pool. Never blocks.
  std::optional<Response> answer_quickly(const Request& request) const;

  // Whether this call streams its body (see BodyStream) rather than receiving it whole.
  bool streams_body(std::string_view method, std::string_view path) const;
  // For a streaming call, once its headers are in: the same checks as handle(), then the
  // route's stream, or the answer that refused the call. The stream answers through the same
  // error mapping, CORS headers and access log as handle(). `request` must outlive the stream.
  std::variant<Response, std::unique_ptr<BodyStream>> open_stream(const Request& request) const;

  // For the WebSocket upgrade: whether the Origin may open a socket, and who the token is.
  bool websocket_origin_allowed(const Request& request) const;
  std::optional<Principal> authenticate(std::string_view access_token,
                                        TokenLookup lookup = TokenLookup::recent_ok) const;
  // Every route, as installed.
  const std::vector<Route>& routes() const { return router_.routes(); }
  // Refuses a desktop call whose signature is missing (when required), malformed, stale or wrong.
  std::optional<Response> check_signature(const Request& request) const;

 private:
  // A route that passed every check before its handler, with what the checks established.
  struct Admitted {
    const Route* route;
    Context context;
  };
  // The checks before the handler; sets `logged_path` to what the access log may show of the path.
  std::variant<Response, Admitted> admit(const Request& request, const std::string& client, OriginKind origin,
                                         std::string& logged_path) const;
  // Runs fn, turning what it throws into the fitting error answer.
  template <typename F>
  auto answer_safely(const Request& request, const std::string& logged_path, F&& fn) const -> decltype(fn());
  // The whole pipeline around `run`, which answers an admitted call or, with nullopt, leaves it
  // unanswered (then nothing is logged).
  using Run = std::function<std::optional<Response>(const Route& route, Context& context)>;
  std::optional<Response> answer(const Request& request, const Run& run) const;
  // CORS headers and the access-log line of a finished answer.
  void complete(const Request& request, const std::string& client, OriginKind origin, const std::string& logged_path,
                std::chrono::steady_clock::time_point started, Response& response) const;
  Response serve_client(const Request& request) const;
  std::shared_ptr<const std::string> compressed_file(const StaticFile& file) const;

  AppSettings settings_;
  Router router_;
  Authenticator authenticator_;
  Clock clock_;
  std::map<const Route*, std::unique_ptr<Limiter>> limiters_;
  struct GzipCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const std::string>> files;
  };
  std::unique_ptr<GzipCache> gzip_cache_ = std::make_unique<GzipCache>();
};

// The bearer token of the Authorization header, if any.
std::optional<std::string_view> bearer_token(const Request& request);

}  // namespace orvanta::http
