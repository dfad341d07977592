#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::auth {

// Sign-up and password rules, the same the client checks; each returns the Spanish sentence
// of the first rule that fails, or nullopt.
std::optional<std::string> check_email(std::string_view email);
std::optional<std::string> check_password(std::string_view password);
std::optional<std::string> check_first_name(std::string_view name);
std::optional<std::string> check_last_name(std::string_view name);

// Characters (Unicode code points) of UTF-8 text.
std::size_t character_count(std::string_view text);
// Without surrounding white space.
std::string trimmed(std::string_view text);
// The form that makes addresses unique regardless of letter case.
std::string email_key(std::string_view email);

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 256;
inline constexpr std::size_t kMaxNameLength = 100;

}  // namespace orvanta::auth
