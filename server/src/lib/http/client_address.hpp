#pragma once
#include <boost/asio/ip/address.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.hpp"

namespace orvanta::http {

// The proxies whose forwarding headers are believed (ORVANTA_TRUSTED_PROXIES): addresses and
// networks in CIDR form, IPv4 and IPv6.
class TrustedProxies {
 public:
  TrustedProxies() = default;
  // Entries separated by commas or spaces ("10.0.0.1, 192.168.0.0/16 ::1 fd00::/8"); throws
  // std::invalid_argument naming the first entry that is not an address or a network.
  static TrustedProxies parse(std::string_view list);

  bool contains(const boost::asio::ip::address& address) const;
  bool empty() const { return networks_.empty(); }

 private:
  struct Network {
    boost::asio::ip::address base;
    unsigned prefix;
  };
  std::vector<Network> networks_;
};

// The address a forwarding header names for one hop: "192.0.2.1", "192.0.2.1:4711", "2001:db8::1",
// "[2001:db8::1]:4711"; nullopt for anything else ("unknown", an obfuscated name). IPv4-mapped
// IPv6 addresses come back as IPv4.
std::optional<boost::asio::ip::address> forwarded_node(std::string_view text);

// The hops a request passed through as its proxies tell, nearest last: the X-Forwarded-For
// entries when present, else the for= values of Forwarded.
std::vector<std::string> forwarding_chain(const Request& request);

// Who made the request. The peer, unless the peer is a trusted proxy: then, walking the
// forwarding chain from the right, the first address that is not a trusted proxy (entries left
// of it may be made up by the client). An entry that is no address stops the walk at the last
// trusted hop.
std::string client_address(const TrustedProxies& proxies, const Request& request);

// What limits count a client by: an IPv4 address as it is, an IPv6 address by its /64 network
// ("2001:db8:1:2::/64"), since one subscriber is handed a whole /64; any other text as it is.
std::string limit_key(std::string_view client);

}  // namespace orvanta::http
