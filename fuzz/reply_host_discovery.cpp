// Host discovery: a reply can only ever move the requests to a plain host, whose address the
// client's URL reading then takes apart into that very host and port.
#include "fuzz/fuzz_support.h"
#include "lottery/host_discovery.h"
#include "net/http_client.h"
#include "net/request.h"

#include <algorithm>

using namespace velmora;

namespace {

Text lowerAscii(std::string_view text) {
    Text lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text replyText = decodeReply(fuzz::bytesOf(data, size));

    if (isPlainHost(replyText)) {
        // Nothing that could add a user, a path, a query, a fragment or a second scheme.
        FUZZ_CHECK(replyText.find_first_of("/\\@?#% \t\r\n*|") == Text::npos);
    }
    const auto siteBase = discoveredSiteBase(replyText);
    if (!siteBase) {
        return 0;
    }
    FUZZ_CHECK(siteBase->starts_with("http://"));
    const Text host = siteBase->substr(7);
    FUZZ_CHECK(isPlainHost(host));
    FUZZ_CHECK(urlPath(*siteBase + "/dl.php") == "/dl.php");
    const std::size_t colon = host.find(':', host.front() == '[' ? host.find(']') : 0);
    FUZZ_CHECK(urlHost(*siteBase) == lowerAscii(host.substr(0, colon)));
    const int port = urlPort(*siteBase + "/dl.php");
    FUZZ_CHECK(colon == Text::npos ? port == 80 : port >= 1 && port <= 65535);
    return 0;
}
