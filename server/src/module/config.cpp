/*
 * Judges loopback by public_url when set, otherwise by the listening address.
 */
#include "module/config.hpp"

#include "core/address.hpp"

namespace orvanta {

bool Config::public_address_is_loopback() const {
  return public_url.empty() ? is_loopback_host(address) : is_loopback_url(public_url);
}

}  // namespace orvanta
