#include "security_headers.hpp"

#include "page_trust.hpp"

namespace orvanta::shell {
namespace {

// The API origin and its WebSocket twin (http → ws, https → wss).
std::vector<std::string> api_sources(const std::optional<std::string>& api_base_url) {
  if (!api_base_url) return {};
  const std::string origin = origin_of(*api_base_url);
  if (!origin.starts_with("http")) return {};
  return {origin, "ws" + origin.substr(4)};
}

}  // namespace

std::string content_security_policy(const std::vector<Directive>& directives,
                                    const std::optional<std::string>& api_base_url) {
  std::string policy;
  for (const auto& directive : directives) {
    if (directive.empty()) continue;
    if (!policy.empty()) policy += "; ";
    policy += directive.front();
    const auto api = api_sources(api_base_url);
    for (auto source = directive.begin() + 1; source != directive.end(); ++source) {
      // The API server's address stands in the shared policy as placeholders; without one they drop out.
      if (*source == "{api-origin}" || *source == "{api-websocket}") {
        if (!api.empty()) policy += " " + api[*source == "{api-origin}" ? 0 : 1];
      } else {
        policy += " " + std::string(*source);
      }
    }
  }
  return policy;
}

std::vector<Header> security_headers(const std::vector<Directive>& directives,
                                     const std::optional<std::string>& api_base_url) {
  return {{"Content-Security-Policy", content_security_policy(directives, api_base_url)},
          {"X-Content-Type-Options", "nosniff"},
          {"Referrer-Policy", "strict-origin-when-cross-origin"}};
}

}  // namespace orvanta::shell
