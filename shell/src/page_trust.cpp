/*
 * Reduces addresses to their origins and decides from them whether a navigation loads, goes to the
 * system or is dropped. decide_navigation asks is_app_document first and is_openable_link second,
 * and both work on the address text without any lookup.
 */
#include "page_trust.hpp"

#include <algorithm>
#include <cctype>

#include "links.hpp"

namespace orvanta::shell {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool is_scheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::ranges::all_of(scheme,
                             [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

std::string origin_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || !is_scheme(url.substr(0, colon))) return {};
  const auto rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return {};
  const auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  // User information ("user@host") would make the host ambiguous; no application address has it.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
  // A backslash is refused because some URL parsers read it as a slash and would see a different
  // host.
  for (unsigned char c : authority)
    if (c <= 0x20 || c == 0x7f || c == '\\') return {};
  return lower(url.substr(0, colon)) + "://" + lower(authority);
}

bool is_app_document(std::string_view app_origin, std::string_view url) {
  const std::string origin = origin_of(url);
  // Without the empty test, two addresses that have no origin would compare equal and pass as the
  // application's.
  return !origin.empty() && origin == origin_of(app_origin);
}

NavigationVerdict decide_navigation(std::string_view app_origin, const NavigationRequest& request) {
  // New windows come only from the window command; a page's own attempts leave the program.
  if (!request.new_window && is_app_document(app_origin, request.url)) return NavigationVerdict::load;
  // A new window for the application's own address also arrives here: an http development address
  // can open outside after a user gesture, while an orvanta: one is refused.
  if (request.user_gesture && is_openable_link(request.url)) return NavigationVerdict::open_outside;
  return NavigationVerdict::refuse;
}

}  // namespace orvanta::shell
