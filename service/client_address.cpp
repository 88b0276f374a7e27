/*
 * Normalises address text and picks the address a request is counted under. canonicalAddress
 * parses the text with inet_pton and writes it back with inet_ntop, unwrapping IPv4 mapped into
 * IPv6. requestingAddress uses it to compare the peer with the canonical trusted-proxy list and,
 * only for a listed peer, to read X-Real-IP.
 */
#include "service/client_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace velmora::service {

std::optional<std::string> canonicalAddress(std::string_view text) {
    const std::string address(text);
    char canonical[INET6_ADDRSTRLEN] = {};
    in_addr ipv4{};
    if (inet_pton(AF_INET, address.c_str(), &ipv4) == 1) {
        return inet_ntop(AF_INET, &ipv4, canonical, sizeof canonical);
    }
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, address.c_str(), &ipv6) != 1) {
        return std::nullopt;
    }
    if (IN6_IS_ADDR_V4MAPPED(&ipv6)) {
        std::memcpy(&ipv4, &ipv6.s6_addr[12], sizeof ipv4);
        return inet_ntop(AF_INET, &ipv4, canonical, sizeof canonical);
    }
    return inet_ntop(AF_INET6, &ipv6, canonical, sizeof canonical);
}

std::string requestingAddress(const std::string& peer, std::string_view realIpHeader,
                              const std::vector<std::string>& trustedProxies) {
    const std::string from = canonicalAddress(peer).value_or(peer);
    if (realIpHeader.empty() ||
        std::find(trustedProxies.begin(), trustedProxies.end(), from) == trustedProxies.end()) {
        return peer;
    }
    // A header that is no address falls back to the peer instead of being used as text.
    return canonicalAddress(realIpHeader).value_or(peer);
}

} // namespace velmora::service
