#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::billing {

// Where the payer comes back to after paying: the Origin of the checkout request when it is one
// of our own (this server's, or the desktop shell's), else this server's own origin. Nothing a
// request says can send the payer to another site.
std::string return_origin(std::optional<std::string_view> request_origin, std::string_view server_origin);

// The billing screen of the organization under that origin.
std::string return_address(std::string_view origin, std::string_view organization_id);

}  // namespace orvanta::billing
