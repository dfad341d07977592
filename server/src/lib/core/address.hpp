#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The host of an address "scheme://[user@]host[:port][/…]", IPv6 brackets removed; nullopt
// when the text is not such an address.
std::optional<std::string> host_of(std::string_view url);

// The address without its user information ("https://user:key@host/v1" → "https://host/v1"), fit
// for the log; the text as it is when it is no "scheme://…" address.
std::string without_user_info(std::string_view url);

// Whether a host name or literal address is this machine: localhost, 127.0.0.0/8 or ::1.
// 0.0.0.0 and :: (every interface) are not.
bool is_loopback_host(std::string_view host);

// Whether the host of an address is this machine (see is_loopback_host).
bool is_loopback_url(std::string_view url);

// Whether an API of another server may be called at this address with a credential: over
// HTTPS, or plain HTTP only towards this machine (a local stand-in).
bool is_safe_api_url(std::string_view url);

}  // namespace orvanta
