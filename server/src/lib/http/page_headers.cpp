#include "http/page_headers.hpp"

#include <algorithm>
#include <cctype>

#include "contract/catalogue.hpp"

namespace orvanta::http {
namespace {

// The microphone for the tuner, on this origin only; every other device and sensor refused.
constexpr std::string_view kPermissionsPolicy =
    "microphone=(self), camera=(), geolocation=(), accelerometer=(), gyroscope=(), magnetometer=(), "
    "display-capture=(), hid=(), midi=(), payment=(), publickey-credentials-get=(), screen-wake-lock=(), "
    "serial=(), usb=(), xr-spatial-tracking=()";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Collapses the spaces a removed placeholder leaves.
std::string tidy_sources(const std::string& sources) {
  std::string out;
  for (const char c : sources) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A Host header fit to be written into the policy: a name or address with an optional port.
bool plain_host(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

std::string content_security_policy(std::string_view api_origin, std::string_view api_websocket) {
  std::string policy;
  for (const auto& directive : contract::kContentSecurityPolicy) {
    std::string sources(directive.sources);
    replace_all(sources, "{api-origin}", api_origin);
    replace_all(sources, "{api-websocket}", api_websocket);
    sources = tidy_sources(sources);
    if (sources.empty()) continue;
    if (!policy.empty()) policy += "; ";
    policy += std::string(directive.name) + " " + sources;
  }
  return policy;
}

Headers page_security_headers(std::string_view public_origin, std::optional<std::string_view> host) {
  const bool https = public_origin.starts_with("https://");
  std::string websocket;
  if (!public_origin.empty()) {
    websocket = (https ? "wss://" : "ws://") + std::string(public_origin.substr(public_origin.find("://") + 3));
  } else if (host && plain_host(*host)) {
    // Behind a proxy that ends TLS the page may be https while this server sees plain HTTP.
    websocket = "ws://" + std::string(*host) + " wss://" + std::string(*host);
  }
  Headers headers{
      {"content-security-policy", content_security_policy("", websocket)},
      {"x-content-type-options", "nosniff"},
      {"referrer-policy", "strict-origin-when-cross-origin"},
      {"permissions-policy", std::string(kPermissionsPolicy)},
  };
  if (https) headers.emplace_back("strict-transport-security", "max-age=31536000");
  return headers;
}

}  // namespace orvanta::http
