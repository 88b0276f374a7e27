// The parts of a URL the client takes apart itself: the path is a path, the port is a port
// number or -1, and the host is a part of the lower-cased URL with no port in it.
#include "fuzz/fuzz_support.h"
#include "net/http_client.h"

#include <algorithm>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url = fuzz::bytesOf(data, size);

    const Text path = urlPath(url);
    FUZZ_CHECK(path.starts_with("/"));
    FUZZ_CHECK(path == "/" || url.find(path) != std::string_view::npos);

    const int port = urlPort(url);
    FUZZ_CHECK(port >= -1);

    Text lowerUrl(url);
    std::transform(lowerUrl.begin(), lowerUrl.end(), lowerUrl.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    const Text host = urlHost(url);
    // Only a bracketed IPv6 address keeps colons in the host.
    const bool ipv6Literal = host.starts_with('[') && host.ends_with(']');
    FUZZ_CHECK(host.find('/') == Text::npos && (ipv6Literal || host.find(':') == Text::npos));
    FUZZ_CHECK(host.empty() || lowerUrl.find(host) != Text::npos);
    return 0;
}
