/*
 * Picks the origin a payer returns to and appends the billing path, so organization "o1" gives
 * "/organizations/o1/billing" after it.
 */
#include "billing/return_address.hpp"

#include "http/origin_policy.hpp"

namespace orvanta::billing {

std::string return_origin(std::optional<std::string_view> request_origin, std::string_view server_origin) {
  // Origins are compared as whole strings, so a different port already falls back to
  // server_origin.
  if (request_origin && (*request_origin == http::kShellOrigin || *request_origin == server_origin))
    return std::string(*request_origin);
  return std::string(server_origin);
}

std::string return_address(std::string_view origin, std::string_view organization_id) {
  return std::string(origin) + "/organizations/" + std::string(organization_id) + "/billing";
}

}  // namespace orvanta::billing
