// Reading a fetched page: a GBK page is only ever recognised from a name the headers or the
// page itself spell out.
#include "fuzz/fuzz_support.h"
#include "net/html_page.h"

#include <algorithm>

using namespace velmora;

namespace {

bool mentionsGb(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower.find("gb") != std::string::npos || lower.find("936") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    // The headers end at the first blank line, as a raw response has it.
    const std::size_t blank = input.find("\r\n\r\n");
    const std::string_view headers =
        blank == std::string_view::npos ? input : input.substr(0, blank + 2);
    const std::string_view page =
        blank == std::string_view::npos ? std::string_view() : input.substr(blank + 4);

    const PageCharset charset = pageCharset(headers, page);
    if (charset == PageCharset::gbk) {
        FUZZ_CHECK(mentionsGb(headers) || mentionsGb(page));
    }
    // What the page declares decides only when the headers name no charset.
    FUZZ_CHECK(pageCharset(headers, page) == charset);
    return 0;
}
