#pragma once
// The key under which the per-address limits count a client: the connection limit per address
// and the login throttle's per-address count. One host must not pass for many: an IPv4 address
// mapped into IPv6 counts as the IPv4 address, and an IPv6 address as its network of
// `ipv6PrefixBits` (64 by default, what one site is usually given), written "2001:db8::/64".
#include <string>
#include <string_view>

#include <sys/socket.h>

namespace velmora::service {

inline constexpr int defaultIpv6PrefixBits = 64;

std::string addressKey(const sockaddr* address, int ipv6PrefixBits);
// `address` as text (any usual form); a text that is no address is its own key.
std::string addressKey(std::string_view address, int ipv6PrefixBits);

} // namespace velmora::service
