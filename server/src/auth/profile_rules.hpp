#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvanta::auth {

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
