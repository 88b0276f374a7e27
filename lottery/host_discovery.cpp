/*
 * Checks that the first field of a host-discovery reply is only a host with an optional port
 * before it becomes the base address of later requests. isPlainHost splits off a port and then
 * accepts either a dotted DNS name or a bracketed IPv6 literal, relying on the character and label
 * checks above it.
 */
#include "lottery/host_discovery.h"

#include "net/request.h"

namespace velmora {
namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Allowing at most five digits keeps the accumulated value small; the range check then refuses 0
// and values such as 99999.
bool isPort(std::string_view port) {
    if (port.empty() || port.size() > 5) {
        return false;
    }
    long value = 0;
    for (const char c : port) {
        if (!isAsciiDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// Letters, digits and inner hyphens, 1 to 63 bytes.
bool isDnsLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
        return false;
    }
    for (const char c : label) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

// A DNS name (which covers dotted IPv4 addresses as well), without a trailing dot.
bool isHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        // Each dot-separated label is checked in turn, so an empty label from "a..b", a leading
        // dot or a trailing dot fails.
        const std::size_t dot = name.find('.', start);
        if (!isDnsLabel(name.substr(start, dot == std::string_view::npos ? std::string_view::npos
                                                                         : dot - start))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        start = dot + 1;
    }
}

// Only hex digits, colons and dots may appear between the brackets, and at least one colon is
// needed; "[::]" passes at the minimum size of four.
bool isBracketedIpv6(std::string_view literal) {
    if (literal.size() < 4 || literal.front() != '[' || literal.back() != ']') {
        return false;
    }
    const std::string_view inside = literal.substr(1, literal.size() - 2);
    bool anyColon = false;
    for (const char c : inside) {
        if (c == ':') {
            anyColon = true;
        } else if (!isHexDigit(c) && c != '.') {
            return false;
        }
    }
    return anyColon;
}

} // namespace

bool isPlainHost(std::string_view host) {
    std::string_view name = host;
    const std::size_t bracketEnd = host.rfind(']');
    const std::size_t colon = host.rfind(':');
    // A colon counts as a port separator only after any closing bracket, so "[::1]" keeps its
    // colons while "[::1]:8080" splits at the last colon.
    const bool hasPort = colon != std::string_view::npos &&
                         (bracketEnd == std::string_view::npos || colon > bracketEnd);
    if (hasPort) {
        if (!isPort(host.substr(colon + 1))) {
            return false;
        }
        name = host.substr(0, colon);
    }
    return isHostName(name) || isBracketedIpv6(name);
}

std::optional<Text> discoveredSiteBase(std::string_view replyText) {
    const TextList fields = splitText(replyText, '*');
    if (fields.size() < 2 || !isPlainHost(fields.front())) {
        return std::nullopt;
    }
    return "http://" + fields.front();
}

} // namespace velmora
