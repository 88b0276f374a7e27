/*
 * Turns a socket address or an address text into the key that the per-address limits count under.
 * IPv4 becomes dotted text and IPv4 mapped into IPv6 becomes that IPv4 text. Any other IPv6
 * address has its bits past the prefix cleared and gets "/prefix" appended. Both overloads end in
 * ipv4Text or ipv6Key, so a connection's sockaddr and a text naming the same host give the same
 * key.
 */
#include "service/address_key.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace velmora::service {

namespace {
std::string ipv4Text(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::string ipv6Key(in6_addr address, int prefixBits) {
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        in_addr ipv4{};
        std::memcpy(&ipv4, &address.s6_addr[12], sizeof ipv4);
        return ipv4Text(ipv4);
    }
    // Clears every bit from prefixBits to 127; with 64, bytes 8 to 15 become zero, and bit 70
    // clears mask 0x02 in byte 8 (70 / 8 = 8, 0x80 >> 6 = 0x02).
    for (int bit = prefixBits; bit < 128; ++bit) {
        address.s6_addr[bit / 8] &= static_cast<unsigned char>(~(0x80u >> (bit % 8)));
    }
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &address, text, sizeof text);
    return std::string(text) + "/" + std::to_string(prefixBits);
}
} // namespace

std::string addressKey(const sockaddr* address, int ipv6PrefixBits) {
    if (address->sa_family == AF_INET) {
        return ipv4Text(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    }
    if (address->sa_family == AF_INET6) {
        return ipv6Key(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, ipv6PrefixBits);
    }
    return {};
}

std::string addressKey(std::string_view address, int ipv6PrefixBits) {
    const std::string text(address);
    in_addr ipv4{};
    if (inet_pton(AF_INET, text.c_str(), &ipv4) == 1) {
        return ipv4Text(ipv4);
    }
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, text.c_str(), &ipv6) == 1) {
        return ipv6Key(ipv6, ipv6PrefixBits);
    }
    return text;
}

} // namespace velmora::service
