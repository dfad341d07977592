/*
 * Decides from the text of an address alone whether it may be handed to the system, by refusing
 * blanks and control characters and then matching the scheme against a short list.
 */
#include "links.hpp"

#include <cctype>
#include <string>

namespace orvanta::shell {

bool is_openable_link(std::string_view url) {
  if (url.empty() || url.size() > 8192) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto rest = url.substr(colon + 1);
  if (scheme == "mailto" || scheme == "tel") return rest.size() > 0;
  if (scheme == "http" || scheme == "https") return rest.starts_with("//") && rest.size() > 2 && rest[2] != '/';
  return false;
}

}  // namespace orvanta::shell
