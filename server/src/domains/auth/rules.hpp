#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvanta::auth {

// Sign-up and password rules, the same the client checks; each returns the Spanish sentence
// of the first rule that fails, or nullopt.
std::optional<std::string> check_email(std::string_view email);
std::optional<std::string> check_password(std::string_view password);
std::optional<std::string> check_first_name(std::string_view name);
std::optional<std::string> check_last_name(std::string_view name);

// The form that makes addresses unique regardless of letter case.
std::string email_key(std::string_view email);

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 256;
inline constexpr std::size_t kMaxNameLength = 100;

// What a user may change about themselves, as received (absent and null are the same: cleared).
struct ProfileInput {
  std::optional<std::string> first_name;
  std::optional<std::string> last_name;
  std::optional<std::string> phone;
  std::optional<std::string> bio;
};

// The same, checked and normalised: names trimmed; phone and bio trimmed, blank ones cleared.
struct ProfileChange {
  std::string first_name;
  std::string last_name;
  std::optional<std::string> phone;
  std::optional<std::string> bio;
};

// The normalised change, or the Spanish sentence of the first rule that fails.
std::variant<ProfileChange, std::string> check_profile(const ProfileInput& input);

inline constexpr std::size_t kMaxPhoneLength = 40;
inline constexpr std::size_t kMaxBioLength = 500;

// Account roles a user record may hold; every new account is a student.
bool is_account_role(std::string_view role);

}  // namespace orvanta::auth
