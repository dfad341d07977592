/*
 * Checks how a caller's address is worked out when requests may arrive through proxies. A list of
 * trusted addresses and networks is parsed first, then one forwarded hop is read, and the last
 * test joins both: client_address() starts at the connection's peer and walks the forwarded list
 * from right to left for as long as the hop reached is trusted. Table rows run under a
 * SCOPED_TRACE, so a failure names its input.
 */
#include "http/client_address.hpp"

#include <gtest/gtest.h>

namespace orvanta::http {
namespace {

TEST(TrustedProxies, ParsesAddressesAndNetworksOfBothFamilies) {
  const auto proxies = TrustedProxies::parse("10.0.0.1, 192.168.0.0/16  fd00::/8,::1");
  struct Case {
    const char* address;
    bool trusted;
  };
  const Case cases[] = {
      {"10.0.0.1", true}, {"10.0.0.2", false}, {"192.168.4.20", true}, {"192.169.0.1", false}, {"fd12:3456::1", true},
      {"fe80::1", false}, {"::1", true},       {"::2", false},         {"127.0.0.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(proxies.contains(boost::asio::ip::make_address(c.address)), c.trusted);
  }
  EXPECT_TRUE(TrustedProxies::parse("").empty());
  // A prefix length of 0 leaves no bits to compare, so an arbitrary IPv4 address matches.
  EXPECT_TRUE(TrustedProxies::parse("0.0.0.0/0").contains(boost::asio::ip::make_address("203.0.113.9")));
}

TEST(TrustedProxies, RefusesWhatIsNoAddressOrNetwork) {
  // Prefix lengths end at 32 for IPv4 and 128 for IPv6, and an empty or non-numeric one is
  // refused. The last row shows that one bad entry rejects the whole list, even after a good one.
  for (const char* list : {"proxy.local", "10.0.0.0/33", "fd00::/129", "10.0.0.0/", "10.0.0.0/x", "10.0.0.1, nope"}) {
    SCOPED_TRACE(list);
    EXPECT_THROW(TrustedProxies::parse(list), std::invalid_argument);
  }
}

TEST(ForwardedNode, ReadsTheAddressOfOneHop) {
  struct Case {
    const char* text;
    const char* address;  // nullptr: no address
  };
  // An IPv6 address needs brackets before a port can follow, so the bare 2001:db8::17 is read
  // whole and not as an address with port 17. An IPv4-mapped address comes out in its IPv4 form.
  const Case cases[] = {
      {"203.0.113.9", "203.0.113.9"},
      {" 203.0.113.9 ", "203.0.113.9"},
      {"203.0.113.9:4711", "203.0.113.9"},
      {"\"203.0.113.9:4711\"", "203.0.113.9"},
      {"2001:db8::17", "2001:db8::17"},
      {"\"[2001:db8:cafe::17]:4711\"", "2001:db8:cafe::17"},
      {"[2001:db8::1]", "2001:db8::1"},
      {"::ffff:203.0.113.9", "203.0.113.9"},
      {"unknown", nullptr},
      {"_hidden", nullptr},
      {"[2001:db8::1", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto node = forwarded_node(c.text);
    if (!c.address) {
      EXPECT_FALSE(node.has_value());
    } else {
      // ASSERT leaves the test here, because the next line dereferences the optional.
      ASSERT_TRUE(node.has_value());
      EXPECT_EQ(node->to_string(), c.address);
    }
  }
}

TEST(ClientAddress, BelievesForwardingHeadersOnlyFromTrustedProxies) {
  const auto proxies = TrustedProxies::parse("10.0.0.0/8, fd00::/8");
  struct Case {
    const char* name;
    const char* peer;
    Headers headers;
    const char* client;
  };
  const Case cases[] = {
      {"direct caller", "203.0.113.9", {}, "203.0.113.9"},
      {"direct caller claiming another address", "203.0.113.9", {{"x-forwarded-for", "198.51.100.1"}}, "203.0.113.9"},
      {"proxy without header", "10.0.0.1", {}, "10.0.0.1"},
      {"proxy forwarding one client", "10.0.0.1", {{"x-forwarded-for", "198.51.100.1"}}, "198.51.100.1"},
      {"client's made-up entries left of the real one",
       "10.0.0.1",
       {{"x-forwarded-for", "1.1.1.1, 2.2.2.2, 198.51.100.1"}},
       "198.51.100.1"},
      {"two trusted proxies in a row", "10.0.0.1", {{"x-forwarded-for", "198.51.100.1, 10.0.0.2"}}, "198.51.100.1"},
      {"repeated header lines read as one list",
       "10.0.0.1",
       {{"x-forwarded-for", "1.1.1.1"}, {"x-forwarded-for", "198.51.100.1, 10.0.0.2"}},
       "198.51.100.1"},
      {"only trusted hops: the farthest", "10.0.0.1", {{"x-forwarded-for", "10.0.0.3, 10.0.0.2"}}, "10.0.0.3"},
      {"no address: the last trusted hop", "10.0.0.1", {{"x-forwarded-for", "198.51.100.1, unknown"}}, "10.0.0.1"},
      {"IPv6 proxy", "fd00::1", {{"x-forwarded-for", "2001:db8::17"}}, "2001:db8::17"},
      {"IPv4-mapped proxy address", "::ffff:10.0.0.1", {{"x-forwarded-for", "198.51.100.1"}}, "198.51.100.1"},
      {"Forwarded",
       "10.0.0.1",
       {{"forwarded", "for=1.1.1.1, for=\"[2001:db8:cafe::17]:4711\";proto=https;by=10.0.0.1"}},
       "2001:db8:cafe::17"},
      {"Forwarded, key in capitals, trusted hop last",
       "10.0.0.1",
       {{"forwarded", "For=198.51.100.1;proto=https, for=10.0.0.2"}},
       "198.51.100.1"},
      {"X-Forwarded-For before Forwarded",
       "10.0.0.1",
       {{"forwarded", "for=1.1.1.1"}, {"x-forwarded-for", "198.51.100.1"}},
       "198.51.100.1"},
      {"Forwarded element without for=", "10.0.0.1", {{"forwarded", "for=198.51.100.1, proto=https"}}, "10.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Request request;
    request.peer = c.peer;
    request.headers = c.headers;
    EXPECT_EQ(client_address(proxies, request), c.client);
  }
  Request request;
  request.peer = "10.0.0.1";
  request.headers = {{"x-forwarded-for", "198.51.100.1"}};
  EXPECT_EQ(client_address(TrustedProxies{}, request), "10.0.0.1");  // none trusted by default
}

}  // namespace
}  // namespace orvanta::http
