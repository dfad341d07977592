/*
 * Works out which client a request belongs to when it may have come through proxies.
 * client_address starts at the socket's peer and steps back through the hops forwarding_chain took
 * from the headers, for as long as each hop lies in a network that TrustedProxies::parse stored.
 * Addresses are read by parse_address, so both sides of a comparison have the same normal form.
 * limit_key turns a client's text into the key that limits count by.
 */
#include "http/client_address.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace orvanta::http {
namespace ip = boost::asio::ip;

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::optional<ip::address> parse_address(std::string_view text) {
  boost::system::error_code ec;
  auto address = ip::make_address(std::string(text), ec);
  if (ec) return std::nullopt;
  if (address.is_v6() && address.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

// The parts are views into `text`, which must outlive them. Blank parts are dropped, so "a,,b"
// gives two.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = text.find_first_of(separators, start);
    const auto part = trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Both addresses must be of one family and `prefix` no more than its width, or the indexing runs
// past the bytes; contains checks the first and parse the second. A prefix of 0 matches every
// address of the family.
bool same_prefix(const ip::address& a, const ip::address& b, unsigned prefix) {
  const auto bytes_of = [](const ip::address& address) {
    std::vector<unsigned char> bytes;
    if (address.is_v4()) {
      const auto v4 = address.to_v4().to_bytes();
      bytes.assign(v4.begin(), v4.end());
    } else {
      const auto v6 = address.to_v6().to_bytes();
      bytes.assign(v6.begin(), v6.end());
    }
    return bytes;
  };
  const auto x = bytes_of(a), y = bytes_of(b);
  for (unsigned bit = 0; bit < prefix; ++bit) {
    const unsigned mask = 0x80u >> (bit % 8);
    if ((x[bit / 8] & mask) != (y[bit / 8] & mask)) return false;
  }
  return true;
}

// Every value of a header, in the order received; repeated lines read as one list.
std::string joined_header(const Request& request, std::string_view name) {
  // Names are compared exactly, so `name` must be in lower case, as the session stores header
  // names.
  std::string joined;
  for (const auto& [key, value] : request.headers)
    if (key == name) joined.append(joined.empty() ? "" : ",").append(value);
  return joined;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

TrustedProxies TrustedProxies::parse(std::string_view list) {
  TrustedProxies proxies;
  for (const auto entry : split(list, ", \t")) {
    const auto slash = entry.find('/');
    const auto address = parse_address(entry.substr(0, slash));
    const unsigned width = address && address->is_v4() ? 32 : 128;
    unsigned prefix = width;
    if (address && slash != std::string_view::npos) {
      const auto digits = entry.substr(slash + 1);
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
      if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty()) prefix = width + 1;
    }
    if (!address || prefix > width)
      throw std::invalid_argument("ORVANTA_TRUSTED_PROXIES: \"" + std::string(entry) +
                                  "\" no es una dirección ni una red (CIDR)");
    proxies.networks_.push_back({*address, prefix});
  }
  return proxies;
}

bool TrustedProxies::contains(const ip::address& address) const {
  for (const auto& network : networks_)
    if (network.base.is_v4() == address.is_v4() && same_prefix(network.base, address, network.prefix)) return true;
  return false;
}

std::optional<ip::address> forwarded_node(std::string_view text) {
  text = trim(text);
  // Forwarded puts an IPv6 node in quotes, as in for="[2001:db8::1]:4711".
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return parse_address(text.substr(1, close - 1));
  }
  // One colon: IPv4 with a port. More: a bare IPv6 address.
  const auto colon = text.find(':');
  if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
    auto v4 = parse_address(text.substr(0, colon));
    return v4 && v4->is_v4() ? v4 : std::nullopt;
  }
  return parse_address(text);
}

std::vector<std::string> forwarding_chain(const Request& request) {
  std::vector<std::string> chain;
  if (const auto x_forwarded_for = joined_header(request, "x-forwarded-for"); !x_forwarded_for.empty()) {
    for (const auto entry : split(x_forwarded_for, ",")) chain.emplace_back(entry);
    return chain;
  }
  const auto forwarded = joined_header(request, "forwarded");  // the views below point into it
  for (const auto element : split(forwarded, ",")) {
    std::string node;  // an element without for= still stands for a hop
    for (const auto pair : split(element, ";")) {
      const auto equals = pair.find('=');
      if (equals != std::string_view::npos && iequals(trim(pair.substr(0, equals)), "for"))
        node = trim(pair.substr(equals + 1));
    }
    // An empty node is kept because forwarded_node finds no address in it, which ends the walk in
    // client_address; dropping it would let the walk pass over an unidentified hop.
    chain.push_back(std::move(node));
  }
  return chain;
}

std::string client_address(const TrustedProxies& proxies, const Request& request) {
  if (proxies.empty()) return request.peer;
  auto hop = parse_address(request.peer);
  // A peer that is no address, such as the session's "-", is returned as it stands and its headers
  // are ignored.
  if (!hop || !proxies.contains(*hop)) return request.peer;
  const auto chain = forwarding_chain(request);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto node = forwarded_node(*it);
    if (!node) break;
    hop = node;
    if (!proxies.contains(*hop)) break;
  }
  return hop->to_string();
}

std::string limit_key(std::string_view client) {
  const auto address = parse_address(client);
  // An IPv4-mapped address is already IPv4 here; left as IPv6, all of them would share the single
  // key "::/64".
  if (!address || !address->is_v6()) return address ? address->to_string() : std::string(client);
  auto bytes = address->to_v6().to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace orvanta::http
