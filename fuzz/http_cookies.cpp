// Cookie and header reading: received cookies carry no line break of any kind, a merge keeps each
// item once and drops deleted ones, the Set-Cookie case fix only changes letter case, and the
// request block keeps the caller's lines in front.
#include "fuzz/fuzz_support.h"
#include "net/http_client.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

using namespace velmora;

namespace {

// Splits one input into stored cookies, caller headers and a raw response, then checks each step
// in turn: the Set-Cookie case fix, cookie extraction from the fixed headers, the merge with the
// stored cookies, and the request block built from the merge. The helpers compare ASCII letters
// without case and cut a merged string into items at "; ".
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::vector<std::string_view> itemsOf(std::string_view cookies) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start < cookies.size()) {
        const std::size_t end = cookies.find("; ", start);
        // With no further separator, substr takes the rest, so "a=1; b=2" yields "a=1" then "b=2".
        items.push_back(cookies.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        // A trailing "; " adds no empty item: for "a=1; " start becomes 5, the size, and the loop
        // ends.
        start = end + 2;
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const Text oldCookies = provider.ConsumeRandomLengthString(256);
    const Text callerHeaders = provider.ConsumeRandomLengthString(256);
    const Text responseHeaders = provider.ConsumeRemainingBytesAsString();

    const Text normalised = normaliseSetCookieCase(responseHeaders);
    // equalIgnoringCase also demands equal length, so the fix may neither add nor drop bytes.
    FUZZ_CHECK(equalIgnoringCase(normalised, responseHeaders));

    const Text received = receivedCookiesFrom(normaliseSetCookieCase(responseHeaders));
    FUZZ_CHECK(received.find_first_of("\r\n") == Text::npos);

    const Text merged = mergeCookies(oldCookies, received);
    const std::vector<std::string_view> items = itemsOf(merged);
    for (std::size_t i = 0; i < items.size(); ++i) {
        FUZZ_CHECK(!items[i].ends_with("=deleted"));
        // Items are compared as whole text, so "a=1" and "a=2" both pass.
        FUZZ_CHECK(std::count(items.begin(), items.end(), items[i]) == 1);
    }

    const Text block = completeHeaderBlock(callerHeaders, "http://127.0.0.1/", merged);
    FUZZ_CHECK(block.starts_with(callerHeaders));
    FUZZ_CHECK(block.find("Referer:") != Text::npos && block.find("Accept:") != Text::npos);
    const Text agent = requestAgent(callerHeaders);
    FUZZ_CHECK(agent.find("\r\n") == Text::npos);
    // Only requires that textBetween never returns more than its input.
    FUZZ_CHECK(textBetween(responseHeaders, "Set-Cookie:", ";").size() <= responseHeaders.size());
    return 0;
}
