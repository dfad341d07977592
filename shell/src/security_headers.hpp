#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta::shell {

using Directive = std::vector<std::string_view>;  // name, then sources
using Header = std::pair<std::string, std::string>;

// The content security policy text of `directives`. The shell's pages talk to the API server
// from their own origin, so its address and the address's WebSocket form join connect-src.
std::string content_security_policy(const std::vector<Directive>& directives,
                                    const std::optional<std::string>& api_base_url);

// The headers every scheme response carries: the policy, no type sniffing, and referrers cut to
// the origin when leaving it.
std::vector<Header> security_headers(const std::vector<Directive>& directives,
                                     const std::optional<std::string>& api_base_url);

}  // namespace orvanta::shell
