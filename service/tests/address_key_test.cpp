// One host counts once in the per-address limits, whichever of its addresses it uses.
#include "service/address_key.h"
#include "service/connection_watch.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

namespace velmora::service {
namespace {

// Plain and mapped IPv4 give the same dotted key whatever the prefix bits, so one host counts
// once. IPv6 is cut to prefixBits and written as network/bits. For /56, 2001:db8:1:2ff::1 keeps
// the 02 high byte of the fourth group and gives 2001:db8:1:200::/56. Text that does not parse,
// such as "balancer", comes back unchanged.
TEST(AddressKey, MappedIpv4IsIpv4AndIpv6CountsByItsNetwork) {
    const struct {
        const char* name;
        const char* address;
        int prefixBits;
        const char* key;
    } cases[] = {
        {"IPv4", "203.0.113.9", 64, "203.0.113.9"},
        {"IPv4 mapped into IPv6", "::ffff:203.0.113.9", 64, "203.0.113.9"},
        {"IPv6 by its /64", "2001:db8:1:2:aaaa:bbbb:cccc:dddd", 64, "2001:db8:1:2::/64"},
        {"IPv6 by a /56", "2001:db8:1:2ff::1", 56, "2001:db8:1:200::/56"},
        {"IPv6 whole", "2001:db8::1", 128, "2001:db8::1/128"},
        {"loopback", "::1", 64, "::/64"},
        {"no address", "balancer", 64, "balancer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addressKey(c.address, c.prefixBits), c.key) << c.name;
    }
}

// Only the family and address are set; the port and every other field stay zero from the
// value-initialisation.
sockaddr_in6 ipv6(const char* text) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

// The connection limit per address holds for a host that opens each connection from another
// address of its /64, and only for that /64.
TEST(AddressKey, TheConnectionLimitCountsAnIpv6HostsWholeNetwork) {
    ConnectionLimits limits;
    limits.maxConnectionsPerAddress = 2;
    ConnectionWatch watch(limits, nullptr);
    // The two ints are never read; their addresses only serve as distinct connection handles for
    // opened and closed.
    int keys[2];
    const auto first = ipv6("2001:db8:1:2::1");
    const auto second = ipv6("2001:db8:1:2::2");
    const auto third = ipv6("2001:db8:1:2:ffff::3");
    const auto elsewhere = ipv6("2001:db8:1:3::1");
    watch.opened(&keys[0], -1, reinterpret_cast<const sockaddr*>(&first));
    watch.opened(&keys[1], -1, reinterpret_cast<const sockaddr*>(&second));
    // third shares 2001:db8:1:2::/64 with the two open connections, so it would be the third under
    // a limit of 2 and is refused.
    EXPECT_FALSE(watch.admit(reinterpret_cast<const sockaddr*>(&third)));
    // elsewhere differs in the fourth group (3, not 2), so it counts under its own /64, which
    // holds nothing yet.
    EXPECT_TRUE(watch.admit(reinterpret_cast<const sockaddr*>(&elsewhere)));
    watch.closed(&keys[0]);
    // Closing one handle leaves one connection in that /64, so the address refused above now fits.
    EXPECT_TRUE(watch.admit(reinterpret_cast<const sockaddr*>(&third)));
    watch.closed(&keys[1]);
}

} // namespace
} // namespace velmora::service
