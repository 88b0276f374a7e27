#pragma once
// The address a request comes from. Behind a load balancer every connection comes from the
// balancer, which would make all members share one address in the login throttle; a peer the
// operator trusts (--trusted-proxy) names the client's address in X-Real-IP instead. The header
// of any other peer is ignored, since a client can send whatever it likes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::service {

// The IPv4 or IPv6 address in its usual text form (an IPv4 address mapped into IPv6 as IPv4),
// or nothing when `text` is not one.
std::optional<std::string> canonicalAddress(std::string_view text);

// `peer` is the connection's address, returned as it is unless it is one of `trustedProxies`
// (canonical addresses) and the header holds an address.
std::string requestingAddress(const std::string& peer, std::string_view realIpHeader,
                              const std::vector<std::string>& trustedProxies);

} // namespace velmora::service
