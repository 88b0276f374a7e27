#include "net/http_client.h"
#include "protocol/text_number.h"

#include <algorithm>

// The URL is taken apart the way the client has always done it, quirks included: a URL without
// a scheme is read as plain http, and the port after the last ":" of the authority wins.
namespace velmora {
namespace {

constexpr std::string_view httpPrefix = "http://";
constexpr std::string_view httpsPrefix = "https://";

Text lowerAscii(std::string_view text) {
    Text lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == prefix;
}

// The lower-cased URL with its scheme prefix, and the authority that follows the prefix.
struct UrlAuthority {
    Text lowerUrl;
    Text authority;
};

UrlAuthority authorityOf(std::string_view url) {
    UrlAuthority parts;
    parts.lowerUrl = lowerAscii(url);
    if (parts.lowerUrl.empty() || parts.lowerUrl.back() != '/') {
        parts.lowerUrl += '/';
    }
    std::string_view prefix = httpPrefix;
    if (parts.lowerUrl.starts_with(httpsPrefix)) {
        prefix = httpsPrefix;
    } else if (parts.lowerUrl.find(httpPrefix) == Text::npos) {
        parts.lowerUrl.insert(0, httpPrefix);
    }
    const std::size_t start = parts.lowerUrl.find(prefix) + prefix.size();
    const std::size_t end = parts.lowerUrl.find('/', start); // found: the URL ends with "/"
    parts.authority = parts.lowerUrl.substr(start, end - start);
    return parts;
}

// Where a bracketed IPv6 literal at the start of the authority ends ("]" included); 0 when the
// authority does not open with one. Its colons are the address's own, never a port's.
std::size_t ipv6LiteralEnd(std::string_view authority) {
    if (!authority.starts_with('[')) {
        return 0;
    }
    const std::size_t close = authority.find(']');
    return close == std::string_view::npos ? 0 : close + 1;
}

} // namespace

Text urlHost(std::string_view url) {
    const Text authority = authorityOf(url).authority;
    const std::size_t literalEnd = ipv6LiteralEnd(authority);
    if (literalEnd > 0) {
        return authority.substr(0, literalEnd);
    }
    return authority.substr(0, authority.find(':'));
}

int urlPort(std::string_view url) {
    const UrlAuthority parts = authorityOf(url);
    std::size_t colon = parts.authority.rfind(':');
    if (colon != Text::npos && colon < ipv6LiteralEnd(parts.authority)) {
        colon = Text::npos;
    }
    if (colon != Text::npos) {
        const long long port = integerValue(std::string_view(parts.authority).substr(colon + 1));
        return port < -1 || port > 0x7FFFFFFF ? -1 : static_cast<int>(port);
    }
    return lowerAscii(url).starts_with("https") ? 443 : 80;
}

Text urlPath(std::string_view url) {
    const Text host = urlHost(url);
    std::size_t from = 0;
    if (startsWithIgnoringCase(url, httpsPrefix)) {
        from = httpsPrefix.size();
    } else if (startsWithIgnoringCase(url, httpPrefix)) {
        from = httpPrefix.size();
    }
    const Text lowerUrl = lowerAscii(url);
    const std::size_t hostAt = lowerUrl.find(host, std::min(from, lowerUrl.size()));
    if (hostAt == Text::npos) {
        return "/";
    }
    const std::size_t slash = url.find('/', hostAt + host.size());
    return slash == std::string_view::npos ? Text("/") : Text(url.substr(slash));
}

} // namespace velmora
